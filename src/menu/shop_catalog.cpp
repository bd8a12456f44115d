/*
 * Reads the bike or gun catalogue from JSON into ShopItem rows and refuses bad content with a
 * message that says where it is. Bikes and Guns go through LoadFile and Parse to ReadCatalog,
 * which checks values before converting them and throws at the first bad one, so a caller never
 * receives a half-filled catalogue. isGun decides which keys an item must have.
 */
#include "menu/shop_catalog.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "combat/gun_stats.h"
#include "platform/core/content_file.h"

namespace kestrel {

namespace {

// Declared ahead because Parse, outside this unnamed namespace, calls it before its definition
// further down.
ShopCatalog ReadCatalog(const Json& root, const std::string& fileLabel, bool isGun);

Color ColorFrom(const Json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 3) throw ContentError(where + ": expected a colour [r, g, b]");
  for (const auto& c : j)
    if (!c.is_number() || c.get<double>() < 0 || c.get<double>() > 1)
      throw ContentError(where + ": colour components must be numbers in 0..1");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1.0f};
}

float PositiveFrom(const Json& look, const char* key, const std::string& where) {
  // contains() has to come first: operator[] on a const Json with a missing key is undefined
  // behaviour. Zero is refused, exactly 100 passes.
  if (!look.contains(key) || !look[key].is_number() || !(look[key].get<double>() > 0 && look[key].get<double>() <= 100))
    throw ContentError(where + ": \"" + key + "\" must be a positive number of metres, at most 100");
  return look[key].get<float>();
}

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

// Takes a pointer to member, so Column(&ShopItem::name) returns the names. Entry i belongs to
// items[i], as in Prices().
std::vector<std::string> ShopCatalog::Column(std::string ShopItem::*field) const {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.*field);
  return out;
}

ShopCatalog ShopCatalog::Parse(const std::string& jsonText, const std::string& fileLabel, bool isGun) {
  const Json root = ParseContentJson(jsonText, fileLabel);
  return ReadContent(fileLabel, [&] { return ReadCatalog(root, fileLabel, isGun); });
}

namespace {

ShopCatalog ReadCatalog(const Json& root, const std::string& fileLabel, bool isGun) {
  if (!root.is_object() || !root.contains("items") || !root["items"].is_array())
    throw ContentError(fileLabel + ": expected an object with an \"items\" list");
  const Json& list = root["items"];
  if (list.size() != ShopCatalog::kItemCount)
    throw ContentError(fileLabel + ": expected " + std::to_string(ShopCatalog::kItemCount) + " items, found " +
                       std::to_string(list.size()));
  ShopCatalog cat;
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& it = list[i];
    std::string where = fileLabel + " item " + std::to_string(i);
    if (!it.is_object()) throw ContentError(where + ": expected an object");
    ShopItem item;
    item.name = TextFrom(it, "name", where);
    // The upper bound is the largest 32-bit int, so the get<int>() below keeps the value;
    // 2147483648 is refused here.
    if (!it.contains("price") || !it["price"].is_number_integer() || it["price"].get<long long>() < 0 ||
        it["price"].get<long long>() > 2147483647LL)
      throw ContentError(where + ": \"price\" must be a whole number of coins, 0 or more");
    item.price = it["price"].get<int>();
    if (isGun) {
      // A gun's stat texts come from its combat numbers, which the game plays with.
      if (!it.contains("combat")) throw ContentError(where + ": \"combat\" is missing");
      // A hand-written text could disagree with the combat numbers, so its presence is an error
      // instead of being silently replaced.
      for (const char* text : {"bikeSpeed", "bikeGrip", "bikePower", "gunRange"})
        if (it.contains(text))
          throw ContentError(where + ": \"" + std::string(text) + "\" is made from \"combat\"; remove it");
      GunStats g = ParseGunStatsEntry(it["combat"], where + " combat");
      // For a gun the bike-named fields carry gun stats: bikeSpeed the fire rate, bikeGrip the
      // damage.
      item.bikeSpeed = FireRateText(g);
      item.bikeGrip = DamageText(g);
      item.bikePower = PowerText(g);
      item.gunRange = RangeText(g);
    } else {
      item.bikeSpeed = TextFrom(it, "bikeSpeed", where);
      item.bikeGrip = TextFrom(it, "bikeGrip", where);
      item.bikePower = TextFrom(it, "bikePower", where);
      item.gunRange = TextFrom(it, "gunRange", where);
    }
    if (!it.contains("look") || !it["look"].is_object()) throw ContentError(where + ": \"look\" must be an object");
    const Json& look = it["look"];
    // A missing colour becomes a null Json, which ColorFrom refuses as not being an array, so it
    // needs no check of its own.
    item.look.body = ColorFrom(look.value("body", Json()), where + " look.body");
    item.look.accent = ColorFrom(look.value("accent", Json()), where + " look.accent");
    // The two sizes share fields across both kinds: sizeA is a gun's barrel length or a bike's
    // wheel radius, sizeB the body length or the whole length.
    item.look.sizeA = PositiveFrom(look, isGun ? "barrelLength" : "wheelRadius", where + " look");
    item.look.sizeB = PositiveFrom(look, isGun ? "bodyLength" : "length", where + " look");
    cat.items.push_back(std::move(item));
  }
  if (cat.items[0].price != 0) throw ContentError(fileLabel + " item 0: the first item is owned from the start and costs 0");
  return cat;
}

}  // namespace

// The path doubles as the label in error messages, so they name the file that was read.
ShopCatalog ShopCatalog::LoadFile(const std::string& path, bool isGun) { return Parse(ReadContentFile(path), path, isGun); }

ShopCatalog ShopCatalog::Bikes() { return LoadFile(AssetPath("bikes.json"), false); }
ShopCatalog ShopCatalog::Guns() { return LoadFile(AssetPath("guns.json"), true); }

}  // namespace kestrel
