/*
 * Turns one level's result into JSON text, with the keys in the order they are assigned here.
 */
#include "autoplay/level_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kestrel {

namespace {
// Tenths of a second are enough to compare runs and keep the lines short.
double Tenths(double s) { return std::round(s * 10) / 10; }
}  // namespace

std::string ToJsonLine(const LevelReport& r) {
  nlohmann::ordered_json j;
  j["level"] = r.level;
  j["outcome"] = r.outcome;
  // An empty reason is written as JSON null, so the key is still present on every line.
  j["reason"] = r.reason.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(r.reason);
  j["seconds"] = Tenths(r.seconds);
  j["timeLeft"] = Tenths(r.timeLeft);
  j["timeLimit"] = Tenths(r.timeLimit);
  j["coins"] = r.coins;
  j["bike"] = r.bike;
  j["gun"] = r.gun;
  j["targets"] = r.targets;
  j["destroyed"] = r.destroyed;
  j["shots"] = r.shots;
  j["indestructible"] = r.indestructible;
  j["fireInput"] = r.fireInput;
  if (r.career) {
    j["attempt"] = r.attempt;
    j["boughtBike"] = r.boughtBike;
    j["boughtGun"] = r.boughtGun;
    j["balance"] = r.balance;
  }
  // Without an indent argument dump() keeps everything on one line; it adds no line break at the
  // end.
  return j.dump();
}

}  // namespace kestrel
