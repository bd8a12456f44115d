/*
 * Checks the moving actors one by one: skid marks, police lights and siren, train, helicopter and
 * bike camera. Each test steps its own world at fixed frame lengths, so timers and smoothing give
 * repeatable numbers that can be compared with hand-worked ones. The train's arrival test and the
 * helicopter test pass a FakeLevel to SetLevelLink, which supplies the player's bike or records
 * how the level was told to go on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fake_level.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_feed.h"
#include "vehicles/bike_camera.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/police_lights.h"
#include "vehicles/skidmarks.h"
#include "vehicles/train_controller.h"

using namespace kestrel;
using kestrel::test::FakeLevel;

namespace {

// Matches whole lines exactly, and only those logged from `since` on, so a line left by an earlier
// case does not count.
bool Logged(size_t since, const std::string& text) {
  for (const auto& l : LogSink::Since(since))
    if (l.text == text) return true;
  return false;
}

// Runs whole frames: 1.9 s is 95 steps, and the 1e-9 margin keeps rounding in the summed t from
// adding a 96th.
void Advance(World& w, double seconds, double frame = 0.02) {
  for (double t = 0; t < seconds - 1e-9; t += frame) w.Step(frame);
}

}  // namespace

TEST(Skidmarks, TrailsRingBufferAndRebuilds) {
  World w;
  Skidmarks* marks;
  {
    BuildScope b(w);
    marks = &w.CreateGameObject("Skidmarks").AddComponent<Skidmarks>();
    marks->maxMarks = 4;
  }
  const Vector3 up{0, 1, 0};
  // -1 as the last argument means no predecessor. A refused mark stores nothing and returns -1 as
  // well, so passing that result on starts a new trail.
  EXPECT_EQ(marks->AddSkidMark({0, 0, 0}, up, -0.1f, -1), -1);  // refused
  EXPECT_EQ(marks->numMarks(), 0);
  int last = marks->AddSkidMark({0, 0, 0}, up, 0.5f, -1);
  EXPECT_EQ(last, 0);
  w.Step(0.02);
  EXPECT_EQ(marks->rebuildCount(), 1u);
  EXPECT_TRUE(marks->mesh().vertices.empty()) << "a trail start draws nothing";
  w.Step(0.02);
  EXPECT_EQ(marks->rebuildCount(), 1u) << "no new sections, no rebuild";
  last = marks->AddSkidMark({0, 0, 1}, up, 3.0f, last);
  EXPECT_EQ(marks->section(last).intensity, 1.0f);  // clamped
  EXPECT_NEAR(marks->section(last).pos.y, 0.02f, 1e-6);
  w.Step(0.02);
  ASSERT_EQ(marks->mesh().vertices.size(), 4u);
  // First quad of a trail has zero length: both ends from the second section's centre.
  EXPECT_EQ(marks->mesh().vertices[0], marks->mesh().vertices[2]);
  EXPECT_NEAR(std::fabs(marks->mesh().vertices[2].x - marks->mesh().vertices[3].x), 0.275f, 1e-5);
  EXPECT_EQ(marks->mesh().triangles, (std::vector<int>{0, 2, 1, 2, 3, 1}));
  // Keep the trail going past the buffer size: indices keep growing, old quads drop out.
  for (int i = 2; i < 7; ++i) last = marks->AddSkidMark({0, 0, static_cast<float>(i)}, up, 0.5f, last);
  EXPECT_EQ(last, 6);
  EXPECT_EQ(marks->numMarks(), 7);
  w.Step(0.02);
  // Live sections 3..6. A quad needs its predecessor's index above numMarks - maxMarks (3), so
  // the quads ending at 5 and 6 remain; 3 (predecessor overwritten) and 4 (predecessor is the
  // oldest slot, next to go) do not.
  EXPECT_EQ(marks->mesh().vertices.size(), 8u);
  EXPECT_EQ(marks->mesh().triangles.size(), 12u);
  // The five sections added before the last step cost a single rebuild.
  EXPECT_EQ(marks->rebuildCount(), 3u);
}

TEST(PoliceLights, PatternStepsAtTimePerSecond) {
  World w;
  auto& car = w.CreateGameObject("PoliceCar");
  auto& red = w.CreateGameObject("Red", &car.transform());
  auto& blue = w.CreateGameObject("Blue", &car.transform());
  auto& lights = car.AddComponent<PoliceLights>();
  lights.RedLights.emplace_back(&red);
  lights.BlueLights.emplace_back(&blue);
  // 16 steps per second at 64 frames per second: exactly four frames a step, 0.75 s a pattern
  // (0.6 s at the default 20).
  lights.time = 16;
  std::string seen;
  for (int step = 0; step < 24; ++step) {
    // 1 / 64 is exact in binary, so four frames make exactly 1 / 16 s and rounding cannot push a
    // pattern step into a neighbouring frame.
    for (int f = 0; f < 4; ++f) w.Step(1.0 / 64);
    seen += lights.redOn() ? 'R' : lights.blueOn() ? 'B' : '.';
    EXPECT_EQ(red.activeSelf(), lights.redOn());
    EXPECT_EQ(blue.activeSelf(), lights.blueOn());
  }
  EXPECT_EQ(seen, "R.R.B.B.....R.R.B.B.....");
  lights.activeLight = false;
  w.Step(0.01);
  EXPECT_FALSE(red.activeSelf());
  EXPECT_FALSE(blue.activeSelf());
}

// The siren: a random clip of the list from the start, muted with the lights (with a new
// random clip ready), unmuted and playing again when they come back on.
TEST(PoliceLights, SirenPlaysARandomClipAndMutesWithTheLights) {
  World w;
  PoliceLights* lights;
  AudioSource* siren;
  const std::vector<AudioClipPtr> clips{AudioClip::Synth("siren1"), AudioClip::Synth("siren2")};
  {
    BuildScope b(w);
    auto& car = w.CreateGameObject("PoliceCar");
    siren = &car.AddComponent<AudioSource>();
    siren->loop = true;
    siren->playOnAwake = false;
    lights = &car.AddComponent<PoliceLights>();
    lights->policeAudioSource = Ref<AudioSource>(siren);
    lights->policeAudioClips = clips;
  }
  // No step has run yet: the siren is expected to start as the build scope closes, once its source
  // and clips are assigned, and not through playOnAwake.
  EXPECT_TRUE(siren->isPlaying());
  EXPECT_TRUE(siren->clip == clips[0] || siren->clip == clips[1]);
  w.Step(0.02);
  EXPECT_FALSE(siren->mute);
  lights->activeLight = false;
  w.Step(0.02);
  EXPECT_TRUE(siren->mute) << "switching the lights off mutes the siren";
  EXPECT_TRUE(siren->clip == clips[0] || siren->clip == clips[1]);
  // Stopped by hand, so that isPlaying below proves the lights started it again; a source that was
  // only muted could still be playing.
  siren->Stop();
  lights->activeLight = true;
  w.Step(0.02);
  EXPECT_FALSE(siren->mute);
  EXPECT_TRUE(siren->isPlaying()) << "and on again, it sounds again";
}

TEST(TrainController, CopsEscapeWithOneSecondLag) {
  struct Case {
    const char* what;
    bool copAboard;
    double shootAt;   // seconds; < 0: never shot
    double arriveAt;  // seconds
    bool fails;
  };
  const Case cases[] = {
      {"cops aboard", true, -1, 2.5, true},
      {"last cop shot 0.4 s before arrival: the lag still fails", true, 2.1, 2.5, true},
      {"last cop shot 1.5 s before arrival", true, 1.0, 2.5, false},
      {"empty from the start", false, -1, 2.5, false},
  };
  for (const Case& c : cases) {
    World w;
    auto& level = w.CreateGameObject("GameManager").AddComponent<FakeLevel>();
    // Each case makes a new FakeLevel, and the previous one is gone with its world, so the link
    // has to be set again.
    SetLevelLink(level);
    auto& train = w.CreateGameObject("Train").AddComponent<TrainController>();
    auto& cop = w.CreateGameObject("Cop");
    if (c.copAboard) train.copsOnTrain.emplace_back(&cop);
    auto& trigger = w.CreateGameObject("End");
    trigger.setTag("TrainTrigger");
    const size_t mark = LogSink::Count();
    double t = 0;
    for (; t < c.arriveAt - 1e-9; t += 0.02) {
      // t is a running sum, so it is compared within half a step, which picks out one pass of the
      // loop. With shootAt 2.1 the train has been empty for 0.4 s on arrival, less than the 1 s
      // lag, so the level still fails; with 1.0 it has been empty for 1.5 s.
      if (c.shootAt >= 0 && std::fabs(t - c.shootAt) < 0.01) train.copsOnTrain.clear();
      w.Step(0.02);
    }
    train.ReachedTrigger(trigger);
    EXPECT_EQ(!level.texts.empty(), c.fails) << c.what;
    EXPECT_EQ(level.start, !c.fails) << c.what;
    EXPECT_EQ(Logged(mark, "Cops Escaped___ "), c.fails) << c.what;
    if (c.fails) {
      EXPECT_EQ(level.texts.front(), "Cops Escaped.");
      EXPECT_EQ(level.failAfter, std::vector<double>{1.0});
    }
  }
}

TEST(TrainController, DrivesAlongItsBackwardAxis) {
  World w;
  auto& go = w.CreateGameObject("Train");
  go.transform().setEulerAngles({0, 90, 0});  // facing +x, so it drives towards -x
  auto& train = go.AddComponent<TrainController>();
  Advance(w, 1);
  EXPECT_EQ(go.transform().position(), Vector3{});
  train.moveTrain = true;
  Advance(w, 1);
  // One second at the default speed covers 50 m, 1 m a step. Yaw 90 turns the train's -Z onto
  // world -x, hence the minus sign and the unchanged z.
  EXPECT_NEAR(go.transform().position().x, -50, 0.01);
  EXPECT_NEAR(go.transform().position().z, 0, 0.01);
}

TEST(HelicopterController, TracksThePlayerAtItsOffsetAfterTwoSeconds) {
  World w;
  auto& level = w.CreateGameObject("GameManager").AddComponent<FakeLevel>();
  SetLevelLink(level);
  auto& bike = w.CreateGameObject("Bike");
  bike.transform().setPosition({5, 0, 7});
  level.bike = Ref<GameObject>(&bike);
  auto& heli = w.CreateGameObject("Helicopter");
  heli.transform().setPosition({100, 50, 100});
  auto& h = heli.AddComponent<HelicopterController>();
  h.yOffSet = 12;
  Advance(w, 1.9);
  EXPECT_EQ(heli.transform().position(), (Vector3{100, 50, 100}));
  Advance(w, 0.2);
  bike.transform().setPosition({-3, 1, 2});
  w.Step(0.02);
  // The bike's (-3, 1, 2) plus (10, 12, 10): yOffSet gives the 12, the tens are defaults. One step
  // is enough, so the helicopter takes the position at once, without smoothing.
  EXPECT_EQ(heli.transform().position(), (Vector3{7, 13, 12}));
}

TEST(BikeCamera, YawSmoothDampingAndViewpointCycle) {
  World w;
  auto& bike = w.CreateGameObject("Bike");
  bike.transform().setEulerAngles({0, 90, 0});
  auto& camGo = w.CreateGameObject("Cameras");
  auto& cam = camGo.AddComponent<BikeCamera>();
  cam.target = Ref<Transform>(&bike.transform());
  // The critically damped spring, frame by frame.
  float yaw = 0, v = 0;
  const float dt = 0.02f, T = 0.3f, omega = 2 / T, x = omega * dt;
  // k approximates exp(-x); with x = 0.133 it is 0.875. In the first frame c = -90 and t = -12,
  // which gives v = 70.0 and yaw = 90 - 102 * 0.8753 = 0.72.
  const float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  for (int frame = 0; frame < 3; ++frame) {
    w.Step(dt);
    // c and t use the old yaw and v, so they must be worked out before either is updated.
    const float c = yaw - 90, t = (v + omega * c) * dt;
    v = (v - omega * t) * k;
    yaw = 90 + (c + t) * k;
    EXPECT_NEAR(camGo.transform().eulerAngles().y, yaw, 0.01f) << frame;
    EXPECT_NEAR(cam.yawVelocity(), v, 0.05f) << frame;
    EXPECT_NEAR(camGo.transform().eulerAngles().x, 20, 0.01f);
  }
  // Behind and above the bike along the smoothed view, at the full distance.
  const Vector3 rel = camGo.transform().position() - (bike.transform().position() + Vector3{0, 1, 0});
  EXPECT_NEAR(rel.magnitude(), 5, 1e-3);
  // Viewpoints: none means the chase view stays.
  cam.CameraSwitch();
  EXPECT_EQ(cam.Switch, 0);
  auto& v1 = w.CreateGameObject("View1", &bike.transform());
  auto& v2 = w.CreateGameObject("View2", &bike.transform());
  cam.cameraSwitchView = {Ref<Transform>(&v1.transform()), Ref<Transform>(&v2.transform())};
  std::vector<int> cycle;
  for (int i = 0; i < 4; ++i) {
    cam.CameraSwitch();
    cycle.push_back(cam.Switch);
  }
  // 0 is the chase view, 1 and 2 pick the first and second entry of cameraSwitchView, and after
  // the last one it returns to 0. The cycle ends on 1, so moving View1 must move the camera below.
  EXPECT_EQ(cycle, (std::vector<int>{1, 2, 0, 1}));
  v1.transform().setPosition({3, 4, 5});
  w.Step(dt);
  EXPECT_LT((camGo.transform().position() - Vector3{3, 4, 5}).magnitude(), 1e-4f);
}
