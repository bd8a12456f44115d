/*
 * Drives a small test scene through the Driver's JSON line protocol and checks the answers. Each
 * test gets a fresh World with a Driver on it; requests go in as text through HandleLine, or as a
 * stream through Run, and come back as one JSON object with an "ok" flag. The Gauge component
 * offers reflected fields of many types plus two methods, so that reads, writes, calls and
 * conversion faults can all be provoked. SavedState and the log are shared by the whole process,
 * so the fixture closes the store around each test and the log check starts from a mark.
 */
#include "platform/driver/driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/store/saved_state.h"

using namespace kestrel;

namespace {

// The values matter as well as the names, since requests may set the enum by number: 0 is slow.
enum class Mode { slow, fast };

// Carries one reflected field for each kind of value the protocol converts. The defaults are what
// the tests expect to read from an untouched Gauge.
class Gauge : public Component {
  KESTREL_COMPONENT(Gauge)
 public:
  int count = 1;
  float level = 0.5f;
  bool armed = false;
  std::string label = "g";
  Vector3 offset;
  Mode mode = Mode::slow;
  Ref<GameObject> target;
  std::vector<int> marks{1, 2};
  static inline bool cameFromMenu = false;
  // Counts the frames this component has lived through while active; requests can read it but not
  // set it.
  int updates = 0;

  void Update() override { ++updates; }
  // Returns the new total, not the amount added.
  int Add(int n) { return count += n; }
  // Throws an ordinary exception, to show that a failing method becomes an error answer and does
  // not end the driver.
  void Fail() { throw std::runtime_error("gauge broke"); }
  static void Reflect(Reflector<Gauge>& r) {
    r.Field("count", &Gauge::count)
        .Field("level", &Gauge::level)
        .Field("armed", &Gauge::armed)
        .Field("label", &Gauge::label)
        .Field("offset", &Gauge::offset)
        .Field("mode", &Gauge::mode)
        .Field("target", &Gauge::target)
        .Field("marks", &Gauge::marks)
        .ReadOnly("updates", &Gauge::updates)
        .StaticField("cameFromMenu", &Gauge::cameFromMenu)
        .Method("Add", &Gauge::Add)
        .Method("Fail", &Gauge::Fail);
  }
};
}  // namespace

// Stands outside the unnamed namespace because a template can be specialized only from a namespace
// that encloses it. The table links each enum value to the name used in requests and answers.
template <>
struct kestrel::EnumNames<Mode> {
  static constexpr std::array values{std::pair{Mode::slow, "slow"}, std::pair{Mode::fast, "fast"}};
};
KESTREL_REGISTER(Gauge)

namespace {

namespace fs = std::filesystem;

// Sets up scene "Rig" with two children both named "Arm", each with a Gauge, so paths need an
// index: /Rig/Arm is the first and /Rig/Arm[1] the second. Scene "Empty" holds a single object
// without a Gauge.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store belongs to the process, not to the World, so a new fixture alone would not detach
    // it from an open file.
    SavedState::Close();
    w_.scenes().Register("Rig", 0, [](World& w) {
      auto& root = w.CreateGameObject("Rig");
      w.CreateGameObject("Arm", &root.transform()).AddComponent<Gauge>();
      auto& second = w.CreateGameObject("Arm", &root.transform());
      // Differs from the default "g", so an answer shows which of the two Arms was read.
      second.AddComponent<Gauge>().label = "second";
    });
    w_.scenes().Register("Empty", 1, [](World& w) { w.CreateGameObject("Nothing"); });
    w_.scenes().LoadSceneNow("Rig");
  }
  void TearDown() override { SavedState::Close(); }
  // Sends the request as text and parses the reply, so both pass through the same string form a
  // real client would use.
  Json Ask(const Json& request) { return Json::parse(driver_.HandleLine(request.dump())); }
  // The check does not stop the test on failure; the answer is returned either way so that the
  // caller's own checks still run.
  Json Ok(const Json& request) {
    Json a = Ask(request);
    EXPECT_EQ(a["ok"], true) << request.dump() << " -> " << a.dump();
    return a;
  }
  // Must be declared before the driver, which takes it in its initializer; members are built in
  // this order and destroyed in reverse.
  World w_;
  Driver driver_{w_};
};

TEST_F(DriverTest, FieldsRoundTripAsJson) {
  Json base{{"cmd", "set"}, {"path", "/Rig/Arm[1]"}, {"component", "Gauge"}};
  struct Case {
    const char* field;
    Json in, out;
  } cases[] = {
      {"count", 7, 7},
      {"level", 0.25, 0.25},
      {"armed", true, true},
      {"label", "x", "x"},
      {"offset", {1, 2, 3}, {1.0, 2.0, 3.0}},
      {"mode", "fast", "fast"},
      {"mode", 0, "slow"},  // ints accepted on set, names answered
      {"target", "/Rig", "/Rig"},
      {"target", nullptr, nullptr},
      {"marks", {4, 5, 6}, {4, 5, 6}},
  };
  // Each case sets a value, compares the reply, then turns the same request into a "get" to show
  // that the value was stored and not just echoed.
  for (const Case& c : cases) {
    Json req = base;
    req["field"] = c.field;
    req["value"] = c.in;
    EXPECT_EQ(Ok(req)["value"], c.out) << c.field;
    req["cmd"] = "get";
    // The get request is the set request without its value.
    req.erase("value");
    EXPECT_EQ(Ok(req)["value"], c.out) << c.field;
  }
  // "find" picks the first active carrier; the second Arm kept its own label.
  EXPECT_EQ(Ok({{"cmd", "get"}, {"find", "Gauge"}, {"component", "Gauge"}, {"field", "label"}})["value"], "g");
  // The loop above changed this label from "second" to "x".
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "/Rig/Arm[1]"}, {"component", "Gauge"}, {"field", "label"}})["value"], "x");
}

TEST_F(DriverTest, BuiltInComponentsTreeAndFind) {
  // The child's offset is set first and the parent is moved afterwards, so the world position must
  // be worked out from both: (10,0,0) + (0,1,0) = (10,1,0).
  Ok({{"cmd", "set"}, {"path", "/Rig/Arm"}, {"component", "Transform"}, {"field", "localPosition"}, {"value", {0, 1, 0}}});
  Ok({{"cmd", "set"}, {"path", "/Rig"}, {"component", "Transform"}, {"field", "position"}, {"value", {10, 0, 0}}});
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "/Rig/Arm"}, {"component", "Transform"}, {"field", "position"}})["value"],
            Json({10.0, 1.0, 0.0}));
  // References to objects are answered as paths.
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "/Rig/Arm"}, {"component", "Transform"}, {"field", "parent"}})["value"], "/Rig");
  // The object itself is addressed as if it were a component named "GameObject".
  Ok({{"cmd", "set"}, {"path", "/Rig/Arm"}, {"component", "GameObject"}, {"field", "activeSelf"}, {"value", false}});
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "/Rig/Arm"}, {"component", "GameObject"}, {"field", "activeInHierarchy"}})["value"],
            false);
  // The first Arm was just switched off, so the search lists only the second.
  EXPECT_EQ(Ok({{"cmd", "find"}, {"component", "Gauge"}})["paths"], Json({"/Rig/Arm[1]"}));
  Json tree = Ok({{"cmd", "tree"}})["objects"];
  // Unlike "find", the tree includes inactive objects: Rig and both Arms.
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[1]["path"], "/Rig/Arm");
  EXPECT_EQ(tree[1]["activeSelf"], false);
  EXPECT_EQ(tree[1]["components"], Json({"Transform", "Gauge"}));
  EXPECT_EQ(tree[0]["tag"], "Untagged");
}

TEST_F(DriverTest, TimeFramesLoadCallStaticAndPrefs) {
  // Fixes the length of a frame, so that advancing 1 s takes 1 / 0.05 = 20 frames.
  Ok({{"cmd", "frame_time"}, {"seconds", 0.05}});
  Json a = Ok({{"cmd", "advance"}, {"seconds", 1}});
  EXPECT_EQ(a["frames"], 20);
  EXPECT_NEAR(a["time"].get<double>(), 1.0, 1e-9);
  // 20 frames from the advance plus 3 more.
  EXPECT_EQ(Ok({{"cmd", "frames"}, {"n", 3}})["frameCount"], 23);
  // The first Gauge has been updated once for each of those 23 frames.
  EXPECT_EQ(Ok({{"cmd", "get"}, {"find", "Gauge"}, {"component", "Gauge"}, {"field", "updates"}})["value"], 23);

  // The count starts at 1, so adding 4 returns 5.
  EXPECT_EQ(Ok({{"cmd", "call"}, {"find", "Gauge"}, {"component", "Gauge"}, {"method", "Add"}, {"args", {4}}})["value"], 5);
  EXPECT_EQ(Ok({{"cmd", "static_set"}, {"class", "Gauge"}, {"field", "cameFromMenu"}, {"value", true}})["value"], true);
  EXPECT_TRUE(Gauge::cameFromMenu);
  EXPECT_EQ(Ok({{"cmd", "static_get"}, {"class", "Gauge"}, {"field", "cameFromMenu"}})["value"], true);

  // A scene can be named by build index, as here, or by name, as below.
  Json loaded = Ok({{"cmd", "load"}, {"scene", 1}});
  EXPECT_EQ(loaded["scene"], "Empty");
  EXPECT_EQ(Ok({{"cmd", "tree"}})["objects"].size(), 1u);
  EXPECT_EQ(Ok({{"cmd", "load"}, {"scene", "Rig"}})["buildIndex"], 0);
  // Its first frame has run: the Gauges updated once.
  EXPECT_EQ(Ok({{"cmd", "get"}, {"find", "Gauge"}, {"component", "Gauge"}, {"field", "updates"}})["value"], 1);

  // The fixture has closed the store, so these values are set and read back with no file open.
  Ok({{"cmd", "prefs_set"}, {"key", "totalCoins"}, {"value", 40}});
  // The quoted "true" is a string and must come back as one, not as a boolean.
  Ok({{"cmd", "prefs_set"}, {"key", "IsRated"}, {"value", "true"}});
  EXPECT_EQ(Ok({{"cmd", "prefs_get"}, {"key", "totalCoins"}})["value"], 40);
  // An unknown key is answered with null and is not an error.
  EXPECT_EQ(Ok({{"cmd", "prefs_get"}, {"key", "nothing"}})["value"], nullptr);
  EXPECT_EQ(Ok({{"cmd", "prefs"}})["prefs"],
            Json::parse(R"({"IsRated":{"type":"string","value":"true"},"totalCoins":{"type":"int","value":40}})"));

  // The log holds lines from the whole process, so the mark limits the answer to what is logged
  // after it.
  size_t mark = LogSink::Count();
  Log("driver test line");
  Json lines = Ok({{"cmd", "log"}, {"since", mark}})["lines"];
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["text"], "driver test line");
  EXPECT_EQ(lines[0]["level"], "info");
}

// Sends faulty requests one after another to the same driver, then checks that the scene, the
// clock and the store are as they were at the start.
TEST_F(DriverTest, BadRequestsAnswerErrorsAndChangeNothing) {
  struct Case {
    const char* request;
    const char* error;  // part of the message
  } cases[] = {
      {"{not json", "bad JSON"},
      {"[1,2]", "expected a JSON object"},
      {R"({"n":1})", "missing \"cmd\""},
      {R"({"cmd":"fly"})", "unknown command \"fly\""},
      {R"({"cmd":"get","path":"/Nope","component":"Gauge","field":"count"})", "no object at path \"/Nope\""},
      {R"({"cmd":"get","path":"/Rig","component":"Gauge","field":"count"})", "\"/Rig\" has no component \"Gauge\""},
      {R"({"cmd":"get","path":"/Rig","component":"Wheel","field":"x"})", "unknown component \"Wheel\""},
      {R"({"cmd":"get","find":"Wheel","component":"Gauge","field":"x"})", "unknown component \"Wheel\""},
      {R"({"cmd":"get","path":"/Rig/Arm","find":"Gauge","component":"Gauge","field":"count"})", "exactly one of"},
      {R"({"cmd":"get","path":"/Rig/Arm","component":"Gauge","field":"speed"})", "Gauge has no field \"speed\""},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"count","value":"ten"})", "Gauge.count: expected a number"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"offset","value":[1,2]})", "Gauge.offset"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"mode","value":"medium"})", "unknown enum value"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"target","value":"/Ghost"})", "no object at /Ghost"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"updates","value":3})", "read-only"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"GameObject","field":"activeInHierarchy","value":false})", "read-only"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"count"})", "missing \"value\""},
      {R"({"cmd":"call","path":"/Rig/Arm","component":"Gauge","method":"Add","args":[]})", "takes 1 argument(s), got 0"},
      {R"({"cmd":"call","path":"/Rig/Arm","component":"Gauge","method":"Add","args":["x"]})", "expected a number"},
      {R"({"cmd":"call","path":"/Rig/Arm","component":"Gauge","method":"Fail"})", "gauge broke"},
      {R"({"cmd":"call","path":"/Rig/Arm","component":"Gauge","method":"Jump"})", "no operation \"Jump\""},
      {R"({"cmd":"static_get","class":"Gauge","field":"count"})", "not a class-wide field"},
      {R"({"cmd":"static_get","class":"Nobody","field":"x"})", "unknown class \"Nobody\""},
      {R"({"cmd":"load","scene":"Moon"})", "no scene named \"Moon\""},
      {R"({"cmd":"load","scene":7})", "no scene with build index 7"},
      {R"({"cmd":"frames","n":-1})", "\"n\" must be"},
      {R"({"cmd":"frames","n":"many"})", "\"n\" must be an integer"},
      {R"({"cmd":"advance","seconds":-2})", "must not be negative"},
      {R"({"cmd":"frame_time","seconds":0})", "above 0"},
      {R"({"cmd":"prefs_set","key":"k","value":1.5})", "an int or a string"},
      {R"({"cmd":"prefs_set","key":"k","value":4294967296})", "32-bit"},
      {R"({"cmd":"log","since":-1})", "must not be negative"},
      // Runs that would hold the game for hours; values that do not fit their field.
      {R"({"cmd":"frames","n":36001})", "\"n\" must be 0 to 36000"},
      {R"({"cmd":"advance","seconds":3600})", "split the run into several requests"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"GameObject","field":"layer","value":1099511627776})", "out of range"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"GameObject","field":"layer","value":-4294967296})", "out of range"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"count","value":1099511627776})", "out of range"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"count","value":18446744073709551615})", "out of range"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"count","value":2.5})", "whole number"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"Gauge","field":"level","value":1e300})", "out of range"},
      // Names a path could never reach again.
      {R"({"cmd":"set","path":"/Rig/Arm","component":"GameObject","field":"name","value":"a/b"})", "must not contain"},
      {R"({"cmd":"set","path":"/Rig/Arm","component":"GameObject","field":"name","value":"Arm[1]"})", "must not contain"},
  };
  // Some numbers are chosen to show silent truncation: 1099511627776 is 2 to the power of 40,
  // whose low 32 bits are all 0, so a plain cast would turn it into an innocent 0.
  for (const Case& c : cases) {
    // Bypasses the helpers because some of these requests are not valid JSON and could not be
    // built as a Json value.
    Json a = Json::parse(driver_.HandleLine(c.request));
    EXPECT_EQ(a["ok"], false) << c.request;
    // With the default of an empty text, an answer lacking "error" fails the comparison and does
    // not throw.
    EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << c.request << " -> " << a.dump();
  }
  // Nesting is refused before anything walks the request, at any depth.
  for (int depth : {40, 20000, 1000000}) {
    std::string req = R"({"cmd":"call","path":"/Rig/Arm","component":"Gauge","method":"Add","args":)";
    // Closes the arrays and then the request object itself.
    req += std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']') + "}";
    Json a = Json::parse(driver_.HandleLine(req));
    EXPECT_EQ(a["ok"], false) << depth;
    // The request object counts as one level, so 40 brackets are reported as "nested 41 deep".
    EXPECT_NE(a.value("error", "").find("nested " + std::to_string(depth + 1) + " deep"), std::string::npos) << a.dump();
  }
  // Nothing changed, and the game goes on.
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "/Rig/Arm"}, {"component", "Gauge"}, {"field", "count"}})["value"], 1);
  EXPECT_EQ(Ok({{"cmd", "get"}, {"path", "/Rig/Arm"}, {"component", "GameObject"}, {"field", "layer"}})["value"], 0);
  EXPECT_TRUE(w_.FindByPath("/Rig/Arm"));
  // None of the refused "frames" and "advance" requests ran even part of its frames.
  EXPECT_EQ(Ok({{"cmd", "time"}})["frameCount"], 0);
  // Covers both refused writes to "k", the fraction and the number beyond 32 bits.
  EXPECT_FALSE(SavedState::HasKey("k"));
  EXPECT_FALSE(driver_.quitRequested());
}

// A write that does not reach the disk is an error answer, not a silent success; the game
// keeps the value in memory and saves it when it can.
TEST_F(DriverTest, PrefsSetThatCannotBeSavedAnswersAnError) {
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("kestrel_driver_store_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, so the store starts out
  // empty.
  fs::remove_all(dir);
  ASSERT_TRUE(SavedState::Open((dir / "saved_state.db").string()));
  // Saved normally before the limit is set, which shows that the store works and that 777 is the
  // value on disk.
  Ok({{"cmd", "prefs_set"}, {"key", "totalCoins"}, {"value", 777}});
  // From here the file cannot grow, which stands in for a full disk until the limit is lifted with
  // 0.
  SavedState::LimitFileSizeForTesting(1);
  // Large enough that it cannot fit into space the file already has.
  Json a = Ask({{"cmd", "prefs_set"}, {"key", "notes"}, {"value", std::string(100000, 'n')}});
  EXPECT_EQ(a["ok"], false);
  EXPECT_NE(a.value("error", "").find("prefs_set: not saved: the disk is full"), std::string::npos) << a.dump();
  // The new value is small, but it is saved together with the pending "notes", so this request
  // fails too.
  a = Ask({{"cmd", "prefs_set"}, {"key", "totalCoins"}, {"value", 4242}});
  EXPECT_EQ(a["ok"], false) << "still pending with the earlier write";
  // The failed save did not undo the change in memory.
  EXPECT_EQ(Ok({{"cmd", "prefs_get"}, {"key", "totalCoins"}})["value"], 4242);
  SavedState::LimitFileSizeForTesting(0);
  Ok({{"cmd", "prefs_set"}, {"key", "IsRated"}, {"value", "true"}});  // saves the pending ones too
  // Closing and opening again makes the checks below read from the file and not from memory.
  SavedState::Close();
  ASSERT_TRUE(SavedState::Open((dir / "saved_state.db").string()));
  EXPECT_EQ(SavedState::GetInt("totalCoins"), 4242);
  EXPECT_EQ(SavedState::GetString("notes").size(), 100000u);
  SavedState::Close();
  fs::remove_all(dir);
}

TEST_F(DriverTest, OtherModulesAddCommands) {
  // The new command runs frames through the driver it is handed and reads the count from that
  // driver's world.
  EXPECT_TRUE(Driver::AddCommand("echo_frames", [](Driver& d, const Json& r) {
    // A missing "n" makes RequireInt throw; the driver answers with that message, prefixed by the
    // command name, as checked below.
    d.RunFrames(Driver::RequireInt(r, "n"));
    return Json{{"frameCount", d.world().time().frameCount}};
  }));
  // A name already taken is refused with false, and the existing handler stays in place.
  EXPECT_FALSE(Driver::AddCommand("tree", [](Driver&, const Json&) { return Json(); }));
  EXPECT_EQ(Ok({{"cmd", "echo_frames"}, {"n", 2}})["frameCount"], 2);
  EXPECT_EQ(Ask({{"cmd", "echo_frames"}})["error"], "echo_frames: missing \"n\"");
  EXPECT_EQ(Ok({{"cmd", "tree"}})["objects"].size(), 3u);  // the built-in stayed

  // Blank lines, with or without spaces, get no answer. The request after "quit" is there to show
  // that it is never read as a command.
  std::istringstream in("{\"cmd\":\"time\"}\n\n  \n{\"cmd\":\"quit\"}\n{\"cmd\":\"time\"}\n");
  std::ostringstream out;
  // A second driver on the same World sees the 2 frames run above, and new drivers need no setup
  // of their own.
  Driver d(w_);
  EXPECT_EQ(d.Run(in, out), 0);
  // No frame time was set, so 2 frames of 1/60 s give 0.0333 s. The keys come out in alphabetical
  // order because the JSON library sorts them.
  EXPECT_EQ(out.str(), "{\"frameCount\":2,\"ok\":true,\"time\":0.03333333333333333,\"timeScale\":1.0,\"unscaledTime\":0.03333333333333333}\n{\"ok\":true}\n");
}

TEST_F(DriverTest, AnOverlongLineIsRefusedAndTheNextOneAnswered) {
  // Spaces alone would count as a blank line and be skipped, so the error can come only from the
  // length.
  std::string input(Driver::kMaxRequestBytes + 10, ' ');
  input += "\n{\"cmd\":\"quit\"}\n";
  std::istringstream in(input);
  std::ostringstream out;
  Driver d(w_);
  // An overlong line does not end the run; the loop goes on to "quit" and returns 0.
  EXPECT_EQ(d.Run(in, out), 0);
  // Exactly two answers are expected, so the long line yields one error however it is read in.
  EXPECT_EQ(out.str(), "{\"error\":\"request longer than 67108864 bytes\",\"ok\":false}\n{\"ok\":true}\n");
}

}  // namespace
