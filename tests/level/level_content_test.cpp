/*
 * Checks how level JSON becomes a LevelSpec and how a folder of such files becomes the list of
 * levels. The tests start from one valid text and swap small pieces of it, so a case differs from
 * a good level only in what it is about. Good variants are compared field by field, including
 * values the text leaves out; bad ones must throw ContentError with a message that leads to the
 * faulty key. The last test writes files to a temporary folder and then looks over the shipped
 * levels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "level/level_content.h"

using namespace kestrel;

namespace {
// The cases below edit this text by exact match, so its spacing and key order matter: rewording a
// piece here breaks the edits that search for it. Target B, index 1 in the error paths, is the
// only traffic car, and C is the only late one.
const char* kGood = R"({
  "level": 2, "reward": 750, "time": 65.5, "playerDamageAmount": 30, "task": "Do it",
  "startPoint": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
  "container": {"position": [1, 0, 3]},
  "targets": [
    {"name": "A", "kind": "police_car", "behaviour": "ai", "health": 100, "position": [0, 0, 10]},
    {"name": "B", "kind": "car", "behaviour": "traffic", "health": 50, "position": [0, 0, 20]},
    {"name": "C", "kind": "police_car", "behaviour": "ai", "health": 100, "late": true, "position": [0, 0, 30]}
  ]
})";

// Swaps the first match only and works on a copy, so kGood stays as it is. If the piece is not
// found, EXPECT_NE records the failure and carries on, and replace then throws std::out_of_range,
// so a stale edit can't pass for an unchanged level.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return s.replace(at, from.size(), to);
}
}  // namespace

TEST(LevelContent, ParsesAGoodLevel) {
  LevelSpec l = ParseLevel(kGood, "good.json");
  EXPECT_EQ(l.number, 2);
  EXPECT_EQ(l.reward, 750);
  EXPECT_FLOAT_EQ(l.timeToReach, 65.5f);
  // The text gives neither this delay nor the enable time below; 3 and 30 are the defaults.
  EXPECT_FLOAT_EQ(l.aiShootDelay, 3);
  EXPECT_FLOAT_EQ(l.firstCarEnableTime, 30);
  EXPECT_EQ(l.startPoint.eulerAngles, Vector3(0, 90, 0));
  ASSERT_EQ(l.targets.size(), 3u);
  // Three targets, two counted: A and the late C count, the traffic car B does not.
  EXPECT_EQ(l.countedTargets(), 2);
  EXPECT_FALSE(l.targets[1].counted);
  EXPECT_TRUE(l.lateCarsEnabled);  // follows the late marks when not given
  EXPECT_TRUE(l.targets[2].late);
  EXPECT_EQ(l.look.sky, LookSpec{}.sky);  // no look: the default day

  // Putting the new key after "task" adds it at the top level and leaves the rest of the text
  // alone.
  const LevelSpec dusk = ParseLevel(
      Replace(kGood, R"("task": "Do it")",
              R"("task": "Do it", "look": {"sky": "#d9906a", "fog": {"end": 200}, "sun": {"intensity": 0.5}, "buildings": ["#102030"]})"),
      "dusk.json");
  EXPECT_EQ(dusk.look.sky, Color::Hex(0xd9906a));
  EXPECT_EQ(dusk.look.fogColor, Color::Hex(0xd9906a)) << "the fog takes the sky's colour unless given";
  // The fog object names only "end", so its start keeps the default.
  EXPECT_FLOAT_EQ(dusk.look.fogStart, LookSpec{}.fogStart);
  EXPECT_FLOAT_EQ(dusk.look.fogEnd, 200);
  EXPECT_FLOAT_EQ(dusk.look.sunIntensity, 0.5f);
  EXPECT_EQ(dusk.look.buildings, std::vector<Color>{Color::Hex(0x102030)});

  EXPECT_EQ(l.city.district, "downtown");  // no city: downtown inside the wall
  EXPECT_EQ(l.city.edge, "wall");
  const LevelSpec docks = ParseLevel(
      Replace(kGood, R"("task": "Do it")",
              R"("task": "Do it", "city": {"district": "docks", "seed": 9, "edge": "water", "litWindows": 0.4,
                 "landmarks": [{"kind": "crane", "block": [90, -30]}, {"kind": "park", "block": [-330, 330]}]})"),
      "docks.json");
  EXPECT_EQ(docks.city.district, "docks");
  EXPECT_EQ(docks.city.seed, 9);
  EXPECT_EQ(docks.city.edge, "water");
  EXPECT_FLOAT_EQ(docks.city.litWindows, 0.4f);
  ASSERT_EQ(docks.city.landmarks.size(), 2u);
  EXPECT_EQ(docks.city.landmarks[0].kind, "crane");
  EXPECT_FLOAT_EQ(docks.city.landmarks[0].x, 90);
  EXPECT_FLOAT_EQ(docks.city.landmarks[0].z, -30);
  EXPECT_FLOAT_EQ(docks.city.landmarks[1].x, -330);
}

TEST(LevelContent, BadFilesNameTheProblem) {
  // The late car waits inside a block, so no landmark may take that block.
  const std::string good = Replace(kGood, R"("position": [0, 0, 30])", R"("position": [-25, 0, 28])");
  // Messages are matched as substrings and may stop before the allowed range or list. For block
  // centres, 45 falls between the accepted 30 and 90, while 390 fits the 60 m spacing but lies
  // beyond the outermost accepted centre, 330.
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"{ nope", "f.json: not valid JSON"},
      {Replace(kGood, R"("reward": 750,)", ""), "f.json: missing \"reward\""},
      {Replace(kGood, R"("time": 65.5)", R"("time": -3)"), "f.json.time: -3 is outside"},
      {Replace(kGood, R"("kind": "car")", R"("kind": "tank")"), "f.json.targets[1].kind: unknown kind \"tank\""},
      {Replace(kGood, R"("behaviour": "traffic")", R"("behaviour": "cop")"), "f.json.targets[1].behaviour: expected \"ai\" or \"traffic\""},
      {Replace(kGood, R"("name": "B")", R"("name": "A")"), "f.json.targets[1].name: duplicate target name \"A\""},
      {Replace(kGood, R"("health": 50)", R"("health": "lots")"), "f.json.targets[1].health: expected a number"},
      {Replace(kGood, R"("position": [1, 2, 3])", R"("position": [1, 2])"), "f.json.startPoint.position: expected a list of 3 numbers"},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "tiem": 4)"), "f.json: unknown key \"tiem\""},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "look": {"sky": "blue"})"),
       "f.json.look.sky: expected a colour \"#rrggbb\", not \"blue\""},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "look": {"fog": {"start": 90, "end": 40}})"),
       "f.json.look.fog: \"end\" must lie beyond \"start\""},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "look": {"buildings": []})"),
       "f.json.look.buildings: give at least one colour"},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"district": "mall"})"),
       "f.json.city.district: unknown district \"mall\" (downtown, oldtown"},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"edge": "moat"})"),
       "f.json.city.edge: unknown edge \"moat\""},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"sead": 4})"),
       "f.json.city: unknown key \"sead\""},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"litWindows": 2})"),
       "f.json.city.litWindows: 2 is outside"},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"landmarks": [{"kind": "castle", "block": [30, 30]}]})"),
       "f.json.city.landmarks[0].kind: unknown landmark \"castle\""},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"landmarks": [{"kind": "park", "block": [45, 30]}]})"),
       "f.json.city.landmarks[0].block[0]: 45 is not a block centre"},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"landmarks": [{"kind": "park", "block": [30, 390]}]})"),
       "f.json.city.landmarks[0].block[1]: 390 is not a block centre"},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"landmarks": [{"kind": "park", "block": [30]}]})"),
       "f.json.city.landmarks[0].block: expected [x, z]"},
      {Replace(kGood, R"("task": "Do it")", R"("task": "Do it", "city": {"landmarks": [{"kind": "park", "block": [30, 30]}, {"kind": "church", "block": [30, 30]}]})"),
       "f.json.city.landmarks[1].block: a second landmark in the same block"},
      {Replace(good, R"("task": "Do it")", R"("task": "Do it", "city": {"landmarks": [{"kind": "park", "block": [-30, 30]}, {"kind": "church", "block": [-30, -30]}]})"),
       "f.json.city.landmarks[0]: the block holds a place the level uses, at (-25, 28)"},
  };
  // The 200 targets are named T0 to T199, so the duplicate-name rule can't be what rejects them;
  // the entry count has to be.
  std::string manyTargets = R"({"level": 1, "reward": 1, "time": 60, "playerDamageAmount": 1, "task": "t",
      "startPoint": {"position": [0, 0, 0]}, "container": {"position": [0, 0, 0]}, "targets": [)";
  for (int i = 0; i < 200; ++i)
    manyTargets += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) +
                   R"(", "kind": "car", "behaviour": "ai", "health": 1, "position": [0, 0, 0]})";
  manyTargets += "]}";
  // Sizes and numbers at the extremes. 1e400 does not fit a double, and the twenty-digit reward
  // exceeds 64 bits. 1099511627776 is 2^40, which fits 64 bits but would become 0 if cut to 32, so
  // the range must be checked before narrowing. The 300000 leading spaces are legal JSON
  // whitespace, leaving size as the only objection.
  const struct {
    std::string text;
    const char* message;
  } limits[] = {
      {Replace(kGood, R"("time": 65.5)", R"("time": 1e400)"), "f.json: not valid JSON"},
      {Replace(kGood, R"("reward": 750)", R"("reward": 99999999999999999999)"), "f.json.reward: expected a whole number"},
      {Replace(kGood, R"("reward": 750)", R"("reward": 1099511627776)"), "f.json.reward: 1099511627776 is outside"},
      {manyTargets, "f.json.targets: 200 entries, more than the 64 a level may have"},
      {Replace(kGood, R"("task": "Do it")", R"("task": ")" + std::string(600, 'x') + "\""), "f.json.task: 600 characters"},
      {Replace(kGood, R"("name": "B")", R"("name": ")" + std::string(65, 'n') + "\""), "f.json.targets[1].name: 65 characters"},
      {Replace(kGood, R"("position": [0, 0, 20])", R"("position": [0, 0, [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]])"),
       "f.json: nested"},
      {std::string(300000, ' ') + kGood, "f.json: 300"},
  };
  for (const auto& c : limits) {
    try {
      ParseLevel(c.text, "f.json");
      // Reached only when ParseLevel returns normally. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const ContentError& e) {
      // rfind with position 0 matches only at the start, so the message must begin with this text;
      // the loop below accepts it anywhere.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  for (const auto& c : cases) {
    try {
      ParseLevel(c.text, "f.json");
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // With its only late mark removed, the level switches late cars on without having one, which
  // must be refused.
  std::string lateOn = Replace(kGood, R"(, "late": true)", "");
  lateOn = Replace(lateOn, R"("task": "Do it")", R"("task": "Do it", "lateCarsEnabled": true)");
  EXPECT_THROW(ParseLevel(lateOn, "f.json"), ContentError);
}

TEST(LevelContent, FolderRulesAndShippedLevels) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("kestrel_levels_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed before the next statement reads
  // the folder.
  auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / name) << text; };
  EXPECT_THROW(LoadLevels(dir.string()), ContentError);  // empty
  // Levels 1 and 3 are each valid alone, so the missing 2 is the only thing wrong.
  write("level_01.json", Replace(kGood, R"("level": 2)", R"("level": 1)"));
  write("level_03.json", Replace(kGood, R"("level": 2)", R"("level": 3)"));
  try {
    LoadLevels(dir.string());
    ADD_FAILURE() << "a gap was accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("expected level 2 next"), std::string::npos) << e.what();
  }
  // kGood is already level 2, so it fills the gap unedited.
  write("level_02.json", kGood);
  EXPECT_EQ(LoadLevels(dir.string()).size(), 3u);
  fs::remove_all(dir);

  const auto& shipped = GameLevels();
  ASSERT_GE(shipped.size(), 3u);
  for (const auto& l : shipped) {
    // A shipped level needs at least one counted target; traffic alone would give 0.
    EXPECT_GT(l.countedTargets(), 0) << l.number;
    EXPECT_GT(l.reward, 0) << l.number;
  }
}
