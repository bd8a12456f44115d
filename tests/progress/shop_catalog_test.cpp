// The shop catalogues: the shipped files load, bad files are refused with the file and entry named.
#include "progress/shop_catalog.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrel {
namespace {

// Only item 0 may cost nothing. It is owned from the start, so a price of 0 further down would
// make a second free item.
TEST(ShopCatalog, ShippedFilesHoldTenItemsWithTheFirstFree) {
  for (const ShopCatalog& c : {ShopCatalog::Bikes(), ShopCatalog::Guns()}) {
    ASSERT_EQ(c.items.size(), 10u);
    EXPECT_EQ(c.items[0].price, 0);
    for (size_t i = 1; i < c.items.size(); ++i) EXPECT_GT(c.items[i].price, 0);
  }
  // Column gathers one member over all items in file order, so index 8 is the ninth bike.
  EXPECT_EQ(ShopCatalog::Bikes().Column(&ShopItem::bikePower)[8], "680 HP");
  // Guns and bikes share the ShopItem fields. For a gun, bikeSpeed holds the fire rate, bikeGrip
  // the damage and bikePower the damage per second.
  EXPECT_EQ(ShopCatalog::Guns().items[0].bikeGrip, "10");  // made from the pistol's combat numbers
  // Each gun of the shop is a model of its own.
  std::set<GunModel> models;
  // The set drops duplicates, so two guns sharing a model would leave fewer than ten entries.
  for (const ShopItem& g : ShopCatalog::Guns().items) models.insert(g.look.gunModel);
  EXPECT_EQ(models.size(), 10u);
}

// A bare "look" member without the braces of an item around it. Whoever splices it in supplies the
// commas and the closing brace.
constexpr const char* LOOK = R"("look":{"style":"sport","body":[1,0,0],"accent":[0,0,0],"seat":"#202020","tankLength":0.6,"wheelbase":1.4,"wheelRadius":0.3,"length":2})";

// Builds a file of n items with the given one as item 0, followed by n - 1 copies of a sound item
// priced 5. Since the filler is valid, an error about item 0 can only come from the text passed
// in. The sum holds for n of 1 or more; below that the first item is still written.
std::string Items(int n, const std::string& first) {
  std::string s = R"({"items":[)" + first;
  const std::string ok =
      R"({"name":"B","price":5,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"style":"sport","body":[1,0,0],"accent":[0,0,0],"seat":"#202020","tankLength":0.6,"wheelbase":1.4,"wheelRadius":0.3,"length":2}})";
  for (int i = 1; i < n; ++i) s += "," + ok;
  return s + "]}";
}

// One record per bike: the shop's texts, the look ridden and shown, and the handling (the
// shipped bikes keep the riding model's defaults).
TEST(ShopCatalog, BikeRecordsCarryLookAndHandling) {
  const ShopCatalog bikes = ShopCatalog::Bikes();
  EXPECT_EQ(bikes.items[0].name, "Street Hawk");
  EXPECT_EQ(bikes.items[0].look.style, "naked");
  EXPECT_EQ(bikes.items[0].look.body, Color::Hex(0xd8342c));
  EXPECT_FLOAT_EQ(bikes.items[0].look.wheelbase, 1.4f);
  // A setting the file leaves out stays an empty optional, which is how the riding model's own
  // default is kept apart from a value of 0.
  EXPECT_FALSE(bikes.items[0].handling.springs.has_value());
  // The tuned bike sets three handling values and leaves the dampers out, so the checks below
  // cover both given and absent settings in one record.
  const std::string tuned = R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r",)" +
                            std::string(LOOK) + R"(,"handling":{"springs":30000,"automaticGear":false,"gears":[-8,7,5]}})";
  // The last argument tells Parse which kind of shop it reads: false for bikes, whose stat texts
  // are written in the file, true for guns, whose texts are made from "combat".
  const ShopItem a = ShopCatalog::Parse(Items(2, tuned), "bikes.json", false).items[0];
  EXPECT_EQ(a.handling.springs, 30000.0f);
  EXPECT_EQ(a.handling.automaticGear, false);
  // The list keeps the file's order: the reverse ratio first, here negative, then the forward
  // gears.
  EXPECT_EQ(a.handling.gears, (std::vector<float>{-8, 7, 5}));
  EXPECT_FALSE(a.handling.dampers.has_value());
}

// A file's text and the start of the message it must be refused with.
struct Case {
  std::string text;
  std::string message;
};

// Most cases break one thing in item 0 and expect the message to lead with the file, the item and,
// where there is one, the nested field.
TEST(ShopCatalog, BadFilesNameWhatIsWrong) {
  const std::string free =
      R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"style":"sport","body":[1,0,0],"accent":[0,0,0],"seat":"#202020","tankLength":0.6,"wheelbase":1.4,"wheelRadius":0.3,"length":2}})";
  // A sound file has to pass first; otherwise the refusals below could come from the helper's own
  // text.
  EXPECT_NO_THROW(ShopCatalog::Parse(Items(10, free), "bikes.json", false));
  // The number of bikes is the number of entries.
  EXPECT_EQ(ShopCatalog::Parse(Items(9, free), "bikes.json", false).count(), 9);
  // Several cases also pin the order of the checks: the item with price -3 lacks its texts too,
  // yet the price is what gets reported. The numeric cases sit just past a limit or far beyond it.
  // 2147483648 is one more than a 32-bit int holds, 1e400 overflows a double and so fails as JSON
  // already, while 1e300 fits a double but not a float and is caught at the field. 65 items are
  // one over the limit of 64.
  const Case cases[] = {
      {"{", "bikes.json: not valid JSON"},
      {R"({"things":[]})", "bikes.json: expected an object with an \"items\" list"},
      {R"({"items":[]})", "bikes.json: expected at least one item"},
      {Items(10, R"({"name":"A","price":-3})"), "bikes.json item 0: \"price\" must be a whole number"},
      {Items(10, R"({"name":"A","price":0})"), "bikes.json item 0: \"bikeSpeed\" must be a text"},
      {Items(10, R"({"name":"A","price":1.5,"bikeSpeed":"s"})"), "bikes.json item 0: \"price\" must be a whole number"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"body":[2,0,0]}})"),
       "bikes.json item 0 look.body: colour components must be numbers in 0..1"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"body":[1,0,0],"accent":[0,0,0],"length":2}})"),
       "bikes.json item 0 look: \"wheelRadius\" must be a positive number"},
      {Items(10, R"({"name":"A","price":7,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"style":"sport","body":[1,0,0],"accent":[0,0,0],"seat":"#202020","tankLength":0.6,"wheelbase":1.4,"wheelRadius":0.3,"length":2}})"),
       "bikes.json item 0: the first item is owned from the start and costs 0"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"style":"chopper","body":[1,0,0],"accent":[0,0,0],"wheelRadius":0.3,"length":2}})"),
       "bikes.json item 0 look: unknown \"style\" \"chopper\""},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"style":"dirt","body":"#12345","accent":[0,0,0],"wheelRadius":0.3,"length":2}})"),
       "bikes.json item 0 look.body: expected a colour \"#rrggbb\""},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r",)" + std::string(LOOK) + R"(,"handling":{"sprngs":1}})"),
       "bikes.json item 0 handling.sprngs: not a handling setting"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r",)" + std::string(LOOK) + R"(,"handling":{"springs":-5}})"),
       "bikes.json item 0 handling.springs: must be a number, 0 or more"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r",)" + std::string(LOOK) + R"(,"handling":{"gears":[-10]}})"),
       "bikes.json item 0 handling.gears: give the reverse ratio and at least one gear"},
      // Numbers no file could mean, and files no shop could hold.
      {Items(10, R"({"name":"A","price":2147483648})"), "bikes.json item 0: \"price\" must be a whole number"},
      {Items(10, R"({"name":"A","price":1e400})"), "bikes.json: not valid JSON"},
      {Items(65, free), "bikes.json: 65 items; a shop holds at most 64"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r"})"),
       "bikes.json item 0: \"look\" must be an object"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r",)" + std::string(LOOK) + R"(,"handling":{"springs":1e300}})"),
       "bikes.json item 0 handling.springs: must be a number"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"body":[1,0,0],"accent":[0,0,0],"wheelRadius":0.3,"length":1e30}})"),
       "bikes.json item 0 look: \"length\" must be a positive number"},
      {"\x01\x02garbage", "bikes.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      ShopCatalog::Parse(c.text, "bikes.json", false);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ContentError& e) {
      // Only the start is compared, so a message may carry more detail after the expected part.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // A file that can't be opened raises the same exception type as bad content, so a caller needs
  // one handler for both.
  EXPECT_THROW(ShopCatalog::LoadFile("/nonexistent/guns.json", true), ContentError);
}

// A gun's stat texts are made from its combat numbers; a file may not state them twice. Its
// look names one of the ten models.
TEST(ShopCatalog, GunTextsComeFromCombatNumbers) {
  // A gun's look has its own fields: a model name and two lengths, in place of a bike's style,
  // seat and wheels.
  const std::string look = R"("look":{"model":"shotgun","body":[1,0,0],"accent":[0,0,0],"barrelLength":0.3,"bodyLength":0.5})";
  const std::string combat = R"("combat":{"gunDamage":20,"fireRate":0.25,"weaponRange":80,"hitForce":100})";
  // Always makes ten items: the given one, then nine sound guns. It captures combat and look by
  // reference, so both must be declared before it.
  auto guns = [&](const std::string& first) {
    std::string s = R"({"items":[)" + first;
    for (int i = 1; i < 10; ++i) s += R"(,{"name":"G","price":5,)" + combat + "," + look + "}";
    return s + "]}";
  };
  // With 0.25 s between shots the rate is 1 / 0.25 = 4 a second, and the power is 20 x 4 = 80. The
  // range is also 80, but it comes straight from weaponRange; only the units "/ S" and "M" tell
  // the two texts apart.
  ShopCatalog c = ShopCatalog::Parse(guns(R"({"name":"A","price":0,)" + combat + "," + look + "}"), "guns.json", true);
  EXPECT_EQ(c.items[0].bikeSpeed, "4 / S");
  EXPECT_EQ(c.items[0].bikeGrip, "20");
  EXPECT_EQ(c.items[0].bikePower, "80 / S");
  EXPECT_EQ(c.items[0].gunRange, "80 M");
  EXPECT_EQ(c.items[0].look.gunModel, GunModel::Shotgun);
  // Left without its closing brace so that a case can add a "model" or none. The "}}" in the cases
  // closes first the look and then the item.
  const std::string lookOf = R"("look":{"body":[1,0,0],"accent":[0,0,0],"barrelLength":0.3,"bodyLength":0.5)";
  // A missing model is reported as an empty name, while for a number the test asks only for the
  // start of the message. In the last case the other combat numbers are missing as well, and
  // gunDamage is the one named.
  const Case cases[] = {
      {guns(R"({"name":"A","price":0,)" + combat + "," + lookOf + "}}"),
       "guns.json item 0 look: unknown \"model\" \"\" (one of pistol, smg, shotgun,"},
      {guns(R"({"name":"A","price":0,)" + combat + "," + lookOf + R"(,"model":"blunderbuss"}})"),
       "guns.json item 0 look: unknown \"model\" \"blunderbuss\""},
      {guns(R"({"name":"A","price":0,)" + combat + "," + lookOf + R"(,"model":7}})"),
       "guns.json item 0 look: unknown \"model\""},
      {guns(R"({"name":"A","price":0,)" + look + "}"), "guns.json item 0: \"combat\" is missing"},
      {guns(R"({"name":"A","price":0,"bikeGrip":"DAMAGE 99",)" + combat + "," + look + "}"),
       "guns.json item 0: \"bikeGrip\" is made from \"combat\""},
      {guns(R"({"name":"A","price":0,"combat":{"gunDamage":0},)" + look + "}"), "guns.json item 0 combat.gunDamage"},
  };
  // As for the bikes, the message must begin with the expected text, and an accepted file is
  // recorded as a failure without ending the loop.
  for (const Case& k : cases) {
    try {
      ShopCatalog::Parse(k.text, "guns.json", true);
      ADD_FAILURE() << "accepted: " << k.text;
    } catch (const ContentError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(k.message, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace kestrel
