/*
 * Turns the shops' JSON files into ShopItem records and refuses the whole file at the first bad
 * value. LoadFile reads the text, Parse turns it into JSON and ReadCatalog fills one item after
 * another through the small readers above it. Each reader takes a `where` label, which puts the
 * entry's position into the error text. Bikes and guns share the name, price, colours and two
 * sizes; `isGun` decides which other keys are read.
 */
#include "progress/shop_catalog.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/content_file.h"
#include "progress/gun_stats.h"

namespace kestrel {

namespace {

// Declared ahead because Parse calls it before its body appears.
ShopCatalog ReadCatalog(const Json& root, const std::string& fileLabel, bool isGun);

// [r, g, b] in 0..1, or "#rrggbb".
Color ColorFrom(const Json& j, const std::string& where) {
  if (j.is_string()) {
    const std::string text = j.get<std::string>();
    // The length and digits are checked before stoul, which would otherwise stop quietly at the
    // first bad character and read "#12xy56" as 0x12.
    if (text.size() == 7 && text[0] == '#' && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos)
      return Color::Hex(static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16)));
    throw ContentError(where + ": expected a colour \"#rrggbb\" or [r, g, b], not \"" + text + "\"");
  }
  if (!j.is_array() || j.size() != 3) throw ContentError(where + ": expected a colour [r, g, b]");
  for (const auto& c : j)
    if (!c.is_number() || c.get<double>() < 0 || c.get<double>() > 1)
      throw ContentError(where + ": colour components must be numbers in 0..1");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
}

// Zero is refused here, unlike in the handling numbers, and the range is tested on the double
// before it is narrowed to float.
float PositiveFrom(const Json& look, const char* key, const std::string& where) {
  if (!look.contains(key) || !look[key].is_number() || !(look[key].get<double>() > 0 && look[key].get<double>() <= 100))
    throw ContentError(where + ": \"" + key + "\" must be a positive number of metres, at most 100");
  return look[key].get<float>();
}

// The limits are cut to three characters for the message: to_string(0.2f) gives "0.200000", shown
// as "0.2". That fits limits below 10 with one decimal.
float SizeFrom(const Json& look, const char* key, float lo, float hi, const std::string& where) {
  if (!look.contains(key) || !look[key].is_number() || !(look[key].get<double>() >= lo) || !(look[key].get<double>() <= hi))
    throw ContentError(where + ": \"" + key + "\" must be a number of metres from " + std::to_string(lo).substr(0, 3) +
                       " to " + std::to_string(hi).substr(0, 3));
  return look[key].get<float>();
}

// Every key is optional; a key the riding model does not know is refused (a typo would
// otherwise be ignored without a word).
BikeHandling HandlingFrom(const Json& it, const std::string& where) {
  BikeHandling h;
  if (!it.contains("handling")) return h;
  const Json& j = it["handling"];
  if (!j.is_object()) throw ContentError(where + ": \"handling\" must be an object");
  // Pairs a key with the field it fills, so the plain numbers share one check and one assignment.
  // A new number needs a row in the table as well as a field in BikeHandling.
  struct NumberKey {
    const char* key;
    std::optional<float> BikeHandling::*field;
  };
  static const NumberKey numbers[] = {
      {"maxWheelie", &BikeHandling::maxWheelie},       {"speedWheelie", &BikeHandling::speedWheelie},
      {"slipBrake", &BikeHandling::slipBrake},         {"springs", &BikeHandling::springs},
      {"dampers", &BikeHandling::dampers},             {"bikePower", &BikeHandling::bikePower},
      {"shiftPower", &BikeHandling::shiftPower},       {"brakePower", &BikeHandling::brakePower},
      {"maxSteerAngle", &BikeHandling::maxSteerAngle}, {"maxTurn", &BikeHandling::maxTurn},
      {"shiftDownRPM", &BikeHandling::shiftDownRPM},   {"shiftUpRPM", &BikeHandling::shiftUpRPM},
      {"idleRPM", &BikeHandling::idleRPM},             {"stiffness", &BikeHandling::stiffness},
      {"LimitBackwardSpeed", &BikeHandling::LimitBackwardSpeed},
      {"LimitForwardSpeed", &BikeHandling::LimitForwardSpeed},
  };
  for (const auto& [key, value] : j.items()) {
    const std::string at = where + " handling." + key;
    // This switch and the gear list have value types of their own, so they are taken before the
    // number table, which does not list them and would refuse them.
    if (key == "automaticGear") {
      if (!value.is_boolean()) throw ContentError(at + ": must be true or false");
      h.automaticGear = value.get<bool>();
      continue;
    }
    if (key == "gears") {
      // Entry 0 is the reverse ratio, so two entries are the least that leaves a forward gear, and
      // sixteen leave fifteen.
      if (!value.is_array() || value.size() < 2 || value.size() > 16)
        throw ContentError(at + ": give the reverse ratio and at least one gear (at most fifteen)");
      std::vector<float> gears;
      for (const Json& g : value) {
        // Only the magnitude is bounded, so a negative ratio such as -3.5 passes while 120 is
        // refused.
        if (!g.is_number() || !(std::fabs(g.get<double>()) <= 100)) throw ContentError(at + ": ratios must be numbers from -100 to 100");
        gears.push_back(g.get<float>());
      }
      h.gears = std::move(gears);
      continue;
    }
    const NumberKey* known = nullptr;
    for (const NumberKey& n : numbers)
      if (key == n.key) known = &n;
    if (!known) throw ContentError(at + ": not a handling setting");
    if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= 1e6))
      throw ContentError(at + ": must be a number, 0 or more and at most 1000000");
    // A 0 in the file is stored as a real setting. It differs from a key left out, whose field
    // stays empty.
    h.*(known->field) = value.get<float>();
  }
  return h;
}

// Returns the enum value at the matching position in kGunModelNames, so the two lists must keep
// the same order: "shotgun" is found at index 2 and becomes GunModel::Shotgun. A missing or
// non-text model matches no name and ends in the error, which lists the accepted ones.
GunModel GunModelFrom(const Json& look, const std::string& where) {
  const std::string name = look.contains("model") && look["model"].is_string() ? look["model"].get<std::string>() : "";
  for (size_t i = 0; i < std::size(kGunModelNames); ++i)
    if (name == kGunModelNames[i]) return static_cast<GunModel>(i);
  std::string known;
  for (const char* k : kGunModelNames) known += std::string(known.empty() ? "" : ", ") + k;
  throw ContentError(where + ": unknown \"model\" \"" + name + "\" (one of " + known + ")");
}

// The limit counts UTF-8 bytes, and an empty text passes.
std::string TextFrom(const Json& item, const char* key, const std::string& where) {
  if (!item.contains(key) || !item[key].is_string() || item[key].get_ref<const std::string&>().size() > 64)
    throw ContentError(where + ": \"" + key + "\" must be a text of at most 64 characters");
  return item[key].get<std::string>();
}
}  // namespace

std::vector<int> ShopCatalog::Prices() const {
  std::vector<int> out;
  for (const auto& i : items) out.push_back(i.price);
  return out;
}

// The member pointer picks the text, as in Column(&ShopItem::bikeGrip). Entry i belongs to item i,
// as it does in Prices.
std::vector<std::string> ShopCatalog::Column(std::string ShopItem::*field) const {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.*field);
  return out;
}

// Needs no file on disk: the label only has to name the source for messages, and LoadFile passes
// its path for it.
ShopCatalog ShopCatalog::Parse(const std::string& jsonText, const std::string& fileLabel, bool isGun) {
  const Json root = ParseContentJson(jsonText, fileLabel);
  return ReadContent(fileLabel, [&] { return ReadCatalog(root, fileLabel, isGun); });
}

namespace {

ShopCatalog ReadCatalog(const Json& root, const std::string& fileLabel, bool isGun) {
  if (!root.is_object() || !root.contains("items") || !root["items"].is_array())
    throw ContentError(fileLabel + ": expected an object with an \"items\" list");
  const Json& list = root["items"];
  if (list.empty()) throw ContentError(fileLabel + ": expected at least one item");
  // Tested before the loop, so an oversized list is refused without reading its items.
  if (list.size() > ShopCatalog::kMaxItems)
    throw ContentError(fileLabel + ": " + std::to_string(list.size()) + " items; a shop holds at most " +
                       std::to_string(ShopCatalog::kMaxItems));
  ShopCatalog cat;
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& it = list[i];
    // Counts from 0 like the shop order, so "item 3" in a message is the fourth entry.
    std::string where = fileLabel + " item " + std::to_string(i);
    if (!it.is_object()) throw ContentError(where + ": expected an object");
    ShopItem item;
    item.name = TextFrom(it, "name", where);
    // The range is checked as long long before the value is taken as int, so 3000000000 is refused
    // instead of being narrowed. A price written as 100.0 also fails, because JSON reads it as a
    // floating-point number.
    if (!it.contains("price") || !it["price"].is_number_integer() || it["price"].get<long long>() < 0 ||
        it["price"].get<long long>() > 2147483647LL)
      throw ContentError(where + ": \"price\" must be a whole number of coins, 0 or more");
    item.price = it["price"].get<int>();
    if (isGun) {
      // A gun's stat texts come from its combat numbers, which the game plays with.
      if (!it.contains("combat")) throw ContentError(where + ": \"combat\" is missing");
      // A text given by hand could disagree with the combat numbers, so its presence is an error
      // even when it matches.
      for (const char* text : {"bikeSpeed", "bikeGrip", "bikePower", "gunRange"})
        if (it.contains(text))
          throw ContentError(where + ": \"" + std::string(text) + "\" is made from \"combat\"; remove it");
      GunStats g = ParseGunStatsEntry(it["combat"], where + " combat");
      item.combat = g;
      // Guns reuse the bikes' text fields: bikeSpeed holds the fire rate, bikeGrip the damage and
      // bikePower the power.
      item.bikeSpeed = FireRateText(g);
      item.bikeGrip = DamageText(g);
      item.bikePower = PowerText(g);
      item.gunRange = RangeText(g);
    } else {
      item.bikeSpeed = TextFrom(it, "bikeSpeed", where);
      item.bikeGrip = TextFrom(it, "bikeGrip", where);
      item.bikePower = TextFrom(it, "bikePower", where);
      item.gunRange = TextFrom(it, "gunRange", where);
      item.handling = HandlingFrom(it, where);
    }
    if (!it.contains("look") || !it["look"].is_object()) throw ContentError(where + ": \"look\" must be an object");
    const Json& look = it["look"];
    // A missing colour becomes a null value here, which ColorFrom refuses, so both colours are
    // required.
    item.look.body = ColorFrom(look.value("body", Json()), where + " look.body");
    item.look.accent = ColorFrom(look.value("accent", Json()), where + " look.accent");
    item.look.sizeA = PositiveFrom(look, isGun ? "barrelLength" : "wheelRadius", where + " look");
    item.look.sizeB = PositiveFrom(look, isGun ? "bodyLength" : "length", where + " look");
    if (isGun) item.look.gunModel = GunModelFrom(look, where + " look");
    if (!isGun) {
      // The style is kept as text, so a new one must be added to this list before a file may use
      // it. A missing style fails the same test.
      item.look.style = look.contains("style") && look["style"].is_string() ? look["style"].get<std::string>() : "";
      if (item.look.style != "sport" && item.look.style != "naked" && item.look.style != "cruiser" &&
          item.look.style != "dirt" && item.look.style != "scooter")
        throw ContentError(where + " look: unknown \"style\" \"" + item.look.style + "\"");
      item.look.seat = ColorFrom(look.value("seat", Json()), where + " look.seat");
      // Both sizes must be in the file; the defaults in ShopItemLook remain only on guns read
      // here.
      item.look.tankLength = SizeFrom(look, "tankLength", 0.2f, 1.0f, where + " look");
      item.look.wheelbase = SizeFrom(look, "wheelbase", 1.0f, 2.0f, where + " look");
    }
    cat.items.push_back(std::move(item));
  }
  // The list was found non-empty above, so item 0 exists. SetSavedDefaults marks it as owned in a
  // fresh save, so a price on it would ask coins for something the player already has.
  if (cat.items[0].price != 0) throw ContentError(fileLabel + " item 0: the first item is owned from the start and costs 0");
  return cat;
}

}  // namespace

ShopCatalog ShopCatalog::LoadFile(const std::string& path, bool isGun) { return Parse(ReadContentFile(path), path, isGun); }

// The flag must fit the file, since it decides which keys an item needs.
ShopCatalog ShopCatalog::Bikes() { return LoadFile(AssetPath("bikes.json"), false); }
ShopCatalog ShopCatalog::Guns() { return LoadFile(AssetPath("guns.json"), true); }

}  // namespace kestrel
