#pragma once
// The guns' combat stats, from assets/combat/guns.json (one entry per gun shop index).
#include <string>
#include <vector>

namespace kestrel {

struct GunStats {
  int gunDamage = 1;
  float fireRate = 0.25f;    // seconds
  float weaponRange = 100;   // metres
  float hitForce = 100;      // newtons
};

// Parses the JSON text; throws ContentError (level/level_content.h) naming `source` and the
// bad entry.
std::vector<GunStats> ParseGunStats(const std::string& text, const std::string& source);
// $KESTREL_ASSETS/combat/guns.json when the variable is set, else the source tree's.
std::string GunStatsPath();
// The file at GunStatsPath(), read once per process.
const std::vector<GunStats>& GameGunStats();

}  // namespace kestrel
