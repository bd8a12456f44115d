/*
 * Checks the order of component callbacks, deferred destruction, delayed calls, coroutine waits,
 * scene changes, reflected fields and rotation math by stepping a World by hand. Recorder
 * components append each callback to one list shared by the tests, which clear it before the
 * stretch they compare. Time passes in a test only through Step, so frame counts and time stamps
 * can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

using namespace kestrel;

namespace {
std::vector<std::string> g_calls;

// Logs each callback as "id.Callback". The id is read at the time of the call, so calls made
// before a test sets it appear under "r".
class Recorder : public Component {
  KESTREL_COMPONENT(Recorder)
 public:
  std::string id = "r";
  int fired = 0;
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
  void Update() override { g_calls.push_back(id + ".Update"); }
  void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
  void Fire() { ++fired; g_calls.push_back(id + ".Fire"); }
  // Gives the members the names that tests use as strings: "id" and "fired" through FindField,
  // "Fire" through Invoke.
  static void Reflect(Reflector<Recorder>& r) {
    r.Field("id", &Recorder::id).Field("fired", &Recorder::fired).Method("Fire", &Recorder::Fire);
  }
};

// Has no callbacks; it only gives searches a component type to find.
class Quiet : public Component {
  KESTREL_COMPONENT(Quiet)
};

class Waiter : public Component {
  KESTREL_COMPONENT(Waiter)
 public:
  std::vector<double> stamps;
  // Leaves three stamps: at the start, after one second of game time, and one frame after that.
  Routine Run() {
    stamps.push_back(Time::time());
    co_await WaitForSeconds{1.0};
    stamps.push_back(Time::time());
    co_await NextFrame{};
    stamps.push_back(Time::time());
  }
};
}  // namespace
KESTREL_REGISTER(Recorder)

TEST(Lifecycle, OrderWithinFirstFrames) {
  g_calls.clear();
  World w;
  {
    // Awake and OnEnable are held back until this scope closes, which is why the inner block ends
    // before the list is checked.
    BuildScope b(w);
    auto& go = w.CreateGameObject("A");
    go.AddComponent<Recorder>().id = "a";  // set before Awake thanks to the build scope
  }
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_calls.clear();
  w.Step(0.02);
  // Start waits for the first step and comes before that step's FixedUpdate.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, DeactivateDestroyAndHandles) {
  g_calls.clear();
  World w;
  auto& go = w.CreateGameObject("A");
  auto& child = w.CreateGameObject("B", &go.transform());
  auto& r = child.AddComponent<Recorder>();
  // No build scope is used here, so Awake and OnEnable have already been logged under "r"; later
  // calls use "b".
  r.id = "b";
  Ref<Recorder> ref(r);
  Ref<GameObject> goRef(go);
  w.Step(0.016);
  g_calls.clear();
  go.SetActive(false);
  // Switching off the parent disables the child's component at once, without a step.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b.OnDisable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  go.SetActive(true);
  // Drops the calls caused by switching on again, so the list holds only what the destruction
  // brings.
  g_calls.clear();
  w.Destroy(go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  w.Step(0.016);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_EQ(g_calls.back(), "b.OnDestroy");
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.Update"), 0);  // skipped once destroyed
}

TEST(Lifecycle, ASceneSearchKeptWhileTheStructureHoldsMatchesAFreshOne) {
  World w;
  auto& a = w.CreateGameObject("A");
  auto& b = w.CreateGameObject("B");
  auto& child = w.CreateGameObject("C", &a.transform());
  child.AddComponent<Quiet>();
  std::vector<Quiet*> kept = w.FindObjectsOfType<Quiet>();
  uint64_t version = w.structureVersion();
  // Each change, then the check a cache makes: search again only when the version moved.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a frame and a move", [&] { w.Step(0.016); child.transform().setPosition({1, 2, 3}); }},
      {"a component added", [&] { b.AddComponent<Quiet>(); }},
      {"the parent switched off", [&] { a.SetActive(false); }},
      {"switched on again", [&] { a.SetActive(true); }},
      {"moved under a switched-off object", [&] { b.SetActive(false); child.transform().SetParent(&b.transform()); }},
      {"moved out again", [&] { child.transform().SetParent(nullptr); }},
      {"a new object with one", [&] { w.CreateGameObject("D").AddComponent<Quiet>(); }},
      {"a component destroyed", [&] { w.Destroy(*child.GetComponent<Quiet>()); }},
      {"its end of frame", [&] { w.Step(0.016); }},
      {"an object destroyed", [&] { w.Destroy(*w.Find("D")); w.Step(0.016); }},
  };
  // The changes build on each other, so their order matters: "D", for example, must be created
  // before it is destroyed.
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    // If a change altered the search result without moving the version, the kept list would stay
    // stale and the comparison below would fail.
    if (w.structureVersion() != version) {
      kept = w.FindObjectsOfType<Quiet>();
      version = w.structureVersion();
    }
    EXPECT_EQ(kept, w.FindObjectsOfType<Quiet>());
  }
}

TEST(Lifecycle, InvokeRespectsTimeScaleAndFiresOnFirstFrameAfterDelay) {
  World w;
  auto& r = w.CreateGameObject("A").AddComponent<Recorder>();
  r.Invoke("Fire", 1.0);
  int frames = 0;
  // The cap of 200 frames ends the loop if the call never fires.
  while (r.fired == 0 && frames < 200) {
    w.Step(1.0 / 60.0);
    ++frames;
  }
  // 60 frames of 1/60 s make up the delay of 1 s, so the call fires on the frame that reaches it,
  // not one later.
  EXPECT_EQ(frames, 60);
  r.Invoke("Fire", 1.0);
  Time::setTimeScale(0);
  // Two seconds of frames pass, twice the delay, but at scale 0 none of it counts and the call
  // stays pending.
  for (int i = 0; i < 120; ++i) w.Step(1.0 / 60.0);
  EXPECT_EQ(r.fired, 1);
  EXPECT_TRUE(r.IsInvoking("Fire"));
  r.CancelInvoke("Fire");
  Time::setTimeScale(1);
  // Game time runs again for longer than the delay, which shows that the cancelled call is gone
  // and not just late.
  for (int i = 0; i < 120; ++i) w.Step(1.0 / 60.0);
  EXPECT_EQ(r.fired, 1);
}

TEST(Lifecycle, RoutineWaits) {
  World w;
  auto& wt = w.CreateGameObject("A").AddComponent<Waiter>();
  wt.StartCoroutine(wt.Run());
  // 100 steps of 0.02 s give 2 s, enough for the one-second wait and the extra frame.
  for (int i = 0; i < 100; ++i) w.Step(0.02);
  ASSERT_EQ(wt.stamps.size(), 3u);
  EXPECT_NEAR(wt.stamps[1] - wt.stamps[0], 1.0, 1e-6);
  EXPECT_NEAR(wt.stamps[2] - wt.stamps[1], 0.02, 1e-6);
}

TEST(Lifecycle, SceneLoadKeepsPersistent) {
  World w;
  w.scenes().Register("One", 0, [](World& world) { world.CreateGameObject("InOne"); });
  w.scenes().Register("Two", 1, [](World& world) { world.CreateGameObject("InTwo"); });
  w.scenes().LoadSceneNow("One");
  auto& keep = w.CreateGameObject("Keep");
  w.DontDestroyOnLoad(keep);
  // Made in the same scene as "Keep" but not marked, so it must go with the scene.
  w.CreateGameObject("Temp").AddComponent<Quiet>();
  // Chosen by build index, 1 being "Two"; the checks follow a step, unlike after LoadSceneNow.
  w.scenes().LoadScene(1);
  w.Step(0.016);
  EXPECT_NE(w.Find("Keep"), nullptr);
  EXPECT_NE(w.Find("InTwo"), nullptr);
  EXPECT_EQ(w.Find("InOne"), nullptr);
  EXPECT_EQ(w.Find("Temp"), nullptr);
  EXPECT_EQ(w.scenes().activeScene().name, "Two");
}

TEST(Registry, FieldsAndPaths) {
  World w;
  auto& a = w.CreateGameObject("A");
  w.CreateGameObject("B", &a.transform());
  auto& b2 = w.CreateGameObject("B", &a.transform());
  // Siblings of the same name are told apart by an index that counts from 0, so the second "B" is
  // [1].
  EXPECT_EQ(w.PathOf(b2), "/A/B[1]");
  EXPECT_EQ(w.FindByPath("/A/B[1]"), &b2);
  auto& r = b2.AddComponent<Recorder>();
  const TypeInfo& ti = r.typeInfo();
  ti.FindField("id")->set(&r, Json("zz"));
  EXPECT_EQ(r.id, "zz");
  EXPECT_EQ(ti.FindField("fired")->get(&r), Json(0));
  // Text is not converted to a number; a wrong type throws.
  EXPECT_THROW(ti.FindField("fired")->set(&r, Json("x")), FieldError);
  const TypeInfo& tt = b2.transform().typeInfo();
  // A vector is written as an array of three numbers, and whole numbers are accepted for its float
  // parts.
  tt.FindField("position")->set(&b2.transform(), Json::array({1, 2, 3}));
  EXPECT_EQ(b2.transform().position(), Vector3(1, 2, 3));
}

TEST(Math, EulerOrderAndLookRotation) {
  Quaternion q = Quaternion::Euler(0, 90, 0);
  // A quarter turn about the y axis carries forward, +z, onto +x.
  Vector3 f = q * Vector3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  // Going to a quaternion and back returns the same three angles only if both directions use the
  // same axis order.
  Vector3 e = Quaternion::Euler(30, 45, 60).eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
  Quaternion l = Quaternion::LookRotation({1, 0, 0});
  // Looking along +x is the same rotation as the 90 degree turn above, so the angle between them
  // is about 0.
  EXPECT_NEAR(Quaternion::Angle(l, q), 0, 1e-2);
}
