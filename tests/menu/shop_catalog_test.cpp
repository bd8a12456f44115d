// The shop catalogues: the shipped files load, bad files are refused with the file and entry named.
#include "menu/shop_catalog.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(ShopCatalog, ShippedFilesHoldTenItemsWithTheFirstFree) {
  for (const ShopCatalog& c : {ShopCatalog::Bikes(), ShopCatalog::Guns()}) {
    // Fatal on purpose, because the lines below index into the list.
    ASSERT_EQ(c.items.size(), 10u);
    EXPECT_EQ(c.items[0].price, 0);
    for (size_t i = 1; i < c.items.size(); ++i) EXPECT_GT(c.items[i].price, 0);
  }
  // Column picks one field out of every item and keeps the item order, so index 8 is the ninth
  // bike.
  EXPECT_EQ(ShopCatalog::Bikes().Column(&ShopItem::bikePower)[8], "680 HP");
}

// Builds a catalogue text with `first` as entry 0, followed by n - 1 copies of a valid entry
// priced 5. Whatever is wrong is then either the count or entry 0: Items(9, free) has nine sound
// entries and is one short.
std::string Items(int n, const std::string& first) {
  std::string s = R"({"items":[)" + first;
  const std::string ok =
      R"({"name":"B","price":5,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"body":[1,0,0],"accent":[0,0,0],"wheelRadius":0.3,"length":2}})";
  for (int i = 1; i < n; ++i) s += "," + ok;
  return s + "]}";
}

TEST(ShopCatalog, BadFilesNameWhatIsWrong) {
  const std::string free =
      R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"body":[1,0,0],"accent":[0,0,0],"wheelRadius":0.3,"length":2}})";
  // The control case: with a sound first entry the same text parses, so the refusals below come
  // from what each case changes.
  EXPECT_NO_THROW(ShopCatalog::Parse(Items(10, free), "bikes.json", false));
  struct Case {
    std::string text;
    std::string message;
  };
  // Several entries lack more than one field, and the message expected is for the first problem
  // met. With only a name and a price of 0, everything from bikeSpeed on is absent, yet bikeSpeed
  // is the one named.
  const Case cases[] = {
      {"{", "bikes.json: not valid JSON"},
      {R"({"things":[]})", "bikes.json: expected an object with an \"items\" list"},
      {Items(9, free), "bikes.json: expected 10 items, found 9"},
      {Items(10, R"({"name":"A","price":-3})"), "bikes.json item 0: \"price\" must be a whole number"},
      {Items(10, R"({"name":"A","price":0})"), "bikes.json item 0: \"bikeSpeed\" must be a text"},
      {Items(10, R"({"name":"A","price":1.5,"bikeSpeed":"s"})"), "bikes.json item 0: \"price\" must be a whole number"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"body":[2,0,0]}})"),
       "bikes.json item 0 look.body: colour components must be numbers in 0..1"},
      {Items(10, R"({"name":"A","price":0,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"body":[1,0,0],"accent":[0,0,0],"length":2}})"),
       "bikes.json item 0 look: \"wheelRadius\" must be a positive number"},
      {Items(10, R"({"name":"A","price":7,"bikeSpeed":"s","bikeGrip":"g","bikePower":"p","gunRange":"r","look":{"body":[1,0,0],"accent":[0,0,0],"wheelRadius":0.3,"length":2}})"),
       "bikes.json item 0: the first item is owned from the start and costs 0"},
  };
  for (const Case& c : cases) {
    try {
      ShopCatalog::Parse(c.text, "bikes.json", false);
      // Reached only when Parse did not throw; without it an accepted bad text would pass
      // silently.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ContentError& e) {
      // Only the beginning has to match, so the message may go on with further detail.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  EXPECT_THROW(ShopCatalog::LoadFile("/nonexistent/guns.json", true), ContentError);
}

}  // namespace
}  // namespace kestrel
