// Frame order under change (objects made and destroyed mid-frame), delayed calls and routines
// under time scale 0 and 1, cancellation and deactivation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/core/world.h"

using namespace kestrel;

namespace {
std::vector<std::string> g_trace;

class FrameProbe : public Component {
  KESTREL_COMPONENT(FrameProbe)
 public:
  std::string id = "p";
  std::function<void(FrameProbe&)> onUpdate, onLateUpdate;
  int pings = 0;
  void Awake() override { g_trace.push_back(id + ".Awake"); }
  void OnEnable() override { g_trace.push_back(id + ".OnEnable"); }
  void Start() override { g_trace.push_back(id + ".Start"); }
  void Update() override {
    g_trace.push_back(id + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    g_trace.push_back(id + ".LateUpdate");
    if (onLateUpdate) onLateUpdate(*this);
  }
  void OnDisable() override { g_trace.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_trace.push_back(id + ".OnDestroy"); }
  void Ping() {
    ++pings;
    g_trace.push_back(id + ".Ping");
  }
  static void Reflect(Reflector<FrameProbe>& r) { r.Method("Ping", &FrameProbe::Ping); }
};

class TimedRoutines : public Component {
  KESTREL_COMPONENT(TimedRoutines)
 public:
  int gameSteps = 0, realSteps = 0;
  Routine GameTime() {
    for (;;) {
      co_await WaitForSeconds{0.5};
      ++gameSteps;
    }
  }
  Routine RealTime() {
    for (;;) {
      co_await WaitForSecondsRealtime{0.5};
      ++realSteps;
    }
  }
};

FrameProbe& MakeProbe(World& w, const std::string& name) {
  BuildScope scope(w);
  auto& p = w.CreateGameObject(name).AddComponent<FrameProbe>();
  p.id = name;
  return p;
}

void Frames(World& w, int n, double dt = 0.1) {
  for (int i = 0; i < n; ++i) w.Step(dt);
}
}  // namespace
KESTREL_REGISTER(FrameProbe)

TEST(FrameOrder, ObjectsCreatedAndDestroyedDuringAFrame) {
  World w;
  FrameProbe& a = MakeProbe(w, "a");
  FrameProbe& victim = MakeProbe(w, "v");
  w.Step(0.1);
  // In one frame: a creates "n" and destroys "v" (whose Update comes later in the same pass);
  // "n" also makes "t", which dies in the same LateUpdate it was made in.
  a.onUpdate = [&](FrameProbe& self) {
    self.onUpdate = nullptr;
    auto& n = self.world().CreateGameObject("n").AddComponent<FrameProbe>();
    n.id = "n";
    self.world().Destroy(victim.gameObject());
  };
  a.onLateUpdate = [&](FrameProbe& self) {
    self.onLateUpdate = nullptr;
    auto& t = self.world().CreateGameObject("t").AddComponent<FrameProbe>();
    t.id = "t";
    self.world().Destroy(t.gameObject());
  };
  g_trace.clear();
  w.Step(0.1);
  // Awake/OnEnable of an object made at run time happen at once (under its default id "p");
  // each destroyed object gets OnDisable then OnDestroy, in the order they were destroyed.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Update", "p.Awake", "p.OnEnable", "a.LateUpdate", "p.Awake",
                                               "p.OnEnable", "v.OnDisable", "v.OnDestroy", "t.OnDisable",
                                               "t.OnDestroy"}));
  g_trace.clear();
  w.Step(0.1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"n.Start", "a.Update", "n.Update", "a.LateUpdate", "n.LateUpdate"}));
  EXPECT_EQ(w.Find("v"), nullptr);
  EXPECT_EQ(w.Find("t"), nullptr);
}

TEST(FrameOrder, DelayedCallsFollowGameTime) {
  World w;
  FrameProbe& p = MakeProbe(w, "p");
  p.InvokeRepeating("Ping", 1.0, 0.5);
  Frames(w, 10);  // 1.0 s
  EXPECT_EQ(p.pings, 1);
  Time::setTimeScale(0);
  Frames(w, 50);
  EXPECT_EQ(p.pings, 1);
  EXPECT_DOUBLE_EQ(Time::time(), 1.0);
  Time::setTimeScale(1);
  Frames(w, 10);  // 2.0 s: 1.5 and 2.0 fire
  EXPECT_EQ(p.pings, 3);
  // Deactivation does not stop delayed calls; cancelling does.
  p.gameObject().SetActive(false);
  Frames(w, 5);
  EXPECT_EQ(p.pings, 4);
  p.CancelInvoke("Ping");
  EXPECT_FALSE(p.IsInvoking("Ping"));
  Frames(w, 20);
  EXPECT_EQ(p.pings, 4);
  // They die with their component.
  p.gameObject().SetActive(true);
  p.Invoke("Ping", 0.2);
  w.Destroy(p);
  g_trace.clear();
  Frames(w, 5);
  EXPECT_EQ(w.Find("p")->GetComponent<FrameProbe>(), nullptr);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "p.Ping"), 0);
}

TEST(FrameOrder, RoutinesUnderTimeScaleStopAndDeactivation) {
  World w;
  auto& r = w.CreateGameObject("r").AddComponent<TimedRoutines>();
  r.StartCoroutine(r.GameTime());
  RoutineHandle real = r.StartCoroutine(r.RealTime());
  Frames(w, 10);
  EXPECT_EQ(r.gameSteps, 2);
  EXPECT_EQ(r.realSteps, 2);
  Time::setTimeScale(0);
  Frames(w, 10);
  EXPECT_EQ(r.gameSteps, 2);  // game-time waits stand still
  EXPECT_EQ(r.realSteps, 4);  // real-time waits go on
  Time::setTimeScale(1);
  r.StopCoroutine(real);
  Frames(w, 10);
  EXPECT_EQ(r.gameSteps, 4);
  EXPECT_EQ(r.realSteps, 4);
  EXPECT_TRUE(real.finished());
  // Deactivating the object stops its routines for good.
  r.gameObject().SetActive(false);
  Frames(w, 10);
  r.gameObject().SetActive(true);
  Frames(w, 10);
  EXPECT_EQ(r.gameSteps, 4);
  EXPECT_EQ(w.routineCount(), 0u);
}

TEST(FrameOrder, PathsStayConsistentWhileASiblingIsBeingDestroyed) {
  World w;
  auto& root = w.CreateGameObject("Root");
  auto& first = w.CreateGameObject("Item", &root.transform());
  auto& second = w.CreateGameObject("Item", &root.transform());
  EXPECT_EQ(w.PathOf(second), "/Root/Item[1]");
  w.Destroy(first);  // carried out at the end of the frame
  EXPECT_EQ(w.PathOf(second), "/Root/Item");
  EXPECT_EQ(w.FindByPath(w.PathOf(second)), &second);
  w.Step(0.1);
  EXPECT_EQ(w.FindByPath("/Root/Item"), &second);
}
