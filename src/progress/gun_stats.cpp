/*
 * Checks the guns' combat numbers and formats them for display. ParseGunStats walks the items of a
 * guns file and hands each combat object to ParseGunStatsEntry, which throws on the first value
 * out of range. GameGunStats does not parse: it copies the numbers already held by the shop
 * catalogue. The text functions divide by the fire rate and rely on the lower limit enforced here.
 */
#include "progress/gun_stats.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/content_file.h"
#include "progress/shop_catalog.h"

namespace kestrel {

namespace {

// Numbers beyond these are typing mistakes, not tuning.
constexpr double kMaxStat = 1e6;

float Number(const nlohmann::json& e, const char* key, float min, const std::string& where) {
  if (!e.contains(key) || !e[key].is_number()) throw ContentError(where + "." + key + ": missing or not a number");
  const double v = e[key].get<double>();
  // Both limits are allowed. The negated form also refuses NaN, which fails every comparison.
  if (!(v >= min && v <= kMaxStat))
    throw ContentError(where + "." + key + ": must be from " + std::to_string(min) + " to " + std::to_string(kMaxStat));
  return static_cast<float>(v);
}

}  // namespace

GunStats ParseGunStatsEntry(const nlohmann::json& e, const std::string& where) {
  if (!e.is_object()) throw ContentError(where + ": not an object");
  // The type is tested before the value is read, so 10.0 is refused although it is whole. Reading
  // a long long lets the range check come before the narrowing to int.
  if (!e.contains("gunDamage") || !e["gunDamage"].is_number_integer() || e["gunDamage"].get<long long>() < 1 ||
      e["gunDamage"].get<long long>() > static_cast<long long>(kMaxStat))
    throw ContentError(where + ".gunDamage: must be a whole number from 1 to 1000000");
  GunStats s;
  s.gunDamage = static_cast<int>(e["gunDamage"].get<long long>());
  // The minimum lies above zero because FireRateText and PowerText divide by this value.
  s.fireRate = Number(e, "fireRate", 0.001f, where);
  s.weaponRange = Number(e, "weaponRange", 0.1f, where);
  s.hitForce = Number(e, "hitForce", 0, where);
  return s;
}

std::vector<GunStats> ParseGunStats(const std::string& text, const std::string& source) {
  const nlohmann::json doc = ParseContentJson(text, source);
  if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array() || doc["items"].empty())
    throw ContentError(source + ": needs a non-empty \"items\" list");
  if (doc["items"].size() > ShopCatalog::kMaxItems)
    throw ContentError(source + ": " + std::to_string(doc["items"].size()) + " items; a shop holds at most " +
                       std::to_string(ShopCatalog::kMaxItems));
  std::vector<GunStats> out;
  for (size_t i = 0; i < doc["items"].size(); ++i) {
    const auto& item = doc["items"][i];
    // Names the entry by its position from 0, so the third gun's error reads `.items[2].combat`
    // after the source.
    const std::string where = source + ".items[" + std::to_string(i) + "].combat";
    if (!item.is_object() || !item.contains("combat")) throw ContentError(where + ": missing");
    out.push_back(ParseGunStatsEntry(item["combat"], where));
  }
  return out;
}

const std::vector<GunStats>& GameGunStats() {
  // Copied on the first call, in shop order; changes to the catalogue after that do not show here.
  static const std::vector<GunStats> stats = [] {
    std::vector<GunStats> out;
    for (const ShopItem& gun : ShopCatalog::Guns().items) out.push_back(gun.combat);
    return out;
  }();
  return stats;
}

// The rate is the seconds between shots, so the text shows its inverse: 0.25 gives "4 / S", and
// 0.3 gives 3.33, shown as "3 / S".
std::string FireRateText(const GunStats& g) {
  return std::to_string(std::lround(1.0f / g.fireRate)) + " / S";
}
std::string DamageText(const GunStats& g) { return std::to_string(g.gunDamage); }
// Divides by the exact rate, not the rounded one shown: damage 10 at 0.3 seconds gives "33 / S",
// not 3 * 10 = 30.
std::string PowerText(const GunStats& g) {
  return std::to_string(std::lround(static_cast<float>(g.gunDamage) / g.fireRate)) + " / S";
}
std::string RangeText(const GunStats& g) { return std::to_string(std::lround(g.weaponRange)) + " M"; }

}  // namespace kestrel
