#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/input/input_feed.h"
#include "platform/physics/rigidbody.h"
#include "scenes/vehicle_sample_scene.h"
#include "platform/physics/box_collider.h"
#include "vehicles/bike_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "vehicles/bike_camera.h"
#include "vehicles/bike_control.h"
#include "platform/render/particle_system.h"
#include "vehicles/skidmarks.h"

using namespace kestrel;

namespace {

struct Ride {
  World w;
  VehicleSample s;
  BikeControl* bike = nullptr;
  Rigidbody* body = nullptr;
  Ride() {
    InputFeed::Clear();
    s = BuildVehicleSample(w, 0);
    // Away from the ramp: a long flat run.
    s.bike->transform().setEulerAngles({0, 180, 0});
    bike = s.bike->GetComponent<BikeControl>();
    body = s.bike->GetComponent<Rigidbody>();
  }
  // Holds the throttle button for `seconds` (the control writes it every frame).
  void Hold(float throttle, double seconds) {
    for (double t = 0; t < seconds; t += 0.02) {
      bike->accelFwd = throttle;
      w.Step(0.02);
    }
  }
  float kmh() const { return body->velocity().magnitude() * 3.6f; }
};

}  // namespace

TEST(BikeRide, RidesStraightUnderThrottle) {
  Ride r;
  r.w.Step(0.02);
  const Vector3 start = r.s.bike->transform().position();
  double t100 = -1;
  float top = 0;
  for (int i = 0; i < 750; ++i) {  // 15 s, within the square
    r.Hold(1, 0.02);
    top = std::max(top, r.kmh());
    if (t100 < 0 && r.kmh() >= 100) t100 = i * 0.02;
  }
  const Vector3 end = r.s.bike->transform().position();
  std::printf("top speed %.1f km/h, 0-100 km/h %.2f s, gear %d, rpm %.0f, distance %.1f m\n", top, t100,
              r.bike->currentGear, r.bike->motorRPM, (end - start).magnitude());
  EXPECT_GT(start.z - end.z, 50) << "rode forwards";
  EXPECT_LT(std::fabs(end.x - start.x), 0.05f * (start.z - end.z)) << "and straight";
  EXPECT_GT(top, 100);
  EXPECT_GE(r.bike->currentGear, 2) << "automatic gears shifted up";
  const float up = r.s.bike->transform().up().y;
  EXPECT_GT(up, 0.95f) << "the body stays upright";
}

TEST(BikeRide, TurnsUnderTilt) {
  Ride r;
  r.Hold(1, 3);
  const float yaw0 = r.s.bike->transform().eulerAngles().y;
  InputFeed::Tilt({0.6f, -0.8f, 0});  // phone leaned right
  r.Hold(0.6f, 3);
  const float turned = Mathf::DeltaAngle(yaw0, r.s.bike->transform().eulerAngles().y);
  std::printf("turned %.1f degrees right in 3 s at %.1f km/h\n", turned, r.kmh());
  EXPECT_GT(turned, 20);
  EXPECT_GT(r.bike->steer, 0.3f);
  InputFeed::Clear();
}

TEST(BikeRide, HardTurnLeavesSkidMarksAndBrakingSmokes) {
  Ride r;
  r.Hold(1, 6);
  auto* marks = r.w.FindObjectOfType<Skidmarks>();
  ASSERT_NE(marks, nullptr);
  const int before = marks->numMarks();
  InputFeed::Tilt({-1, 0, 0});  // full lean left
  r.Hold(1, 2);
  InputFeed::Clear();
  std::printf("skid sections in a 2 s hard turn at %.1f km/h: %d\n", r.kmh(), marks->numMarks() - before);
  EXPECT_GT(marks->numMarks() - before, 0);
  EXPECT_FALSE(marks->mesh().vertices.empty());
  Transform* smoke = r.s.bike->transform().Find("WheelParticle");
  ASSERT_NE(smoke, nullptr) << "the wheel effect is made on first ground contact";
  // In the turn only the front wheel slides; the hand brake makes the rear one smoke.
  r.bike->brake = true;
  r.Hold(1, 0.5);
  int particles = 0;
  for (Transform* child : r.s.bike->transform().children())
    if (child->gameObject().name() == "WheelParticle")
      particles += child->gameObject().GetComponent<ParticleSystem>()->particleCount();
  EXPECT_GT(particles, 0) << "skid smoke in the slide";
}

TEST(BikeRide, CrashThrowsTheRiderOffAndPutsThemBack) {
  World w;
  VehicleSample s = BuildVehicleSample(w, 0);
  s.bike->transform().setEulerAngles({0, 180, 0});  // the long flat run, away from the ramp
  auto* bike = s.bike->GetComponent<BikeControl>();
  auto* anim = s.bike->GetComponent<BikeAnimation>();
  // A wall across the way, far enough to arrive above speed value 50.
  {
    BuildScope b(w);
    GameObject& wall = w.CreateGameObject("Wall");
    wall.transform().setPosition({0, 1.5f, -150});
    wall.AddComponent<BoxCollider>().setSize({20, 3, 1});
  }
  Transform* rider = s.bike->transform().Find("MainBody/Rider");
  ASSERT_NE(rider, nullptr);
  double crashedAt = -1;
  for (double t = 0; t < 20 && crashedAt < 0; t += 0.02) {
    bike->accelFwd = 1;
    w.Step(0.02);
    if (bike->crash) crashedAt = t;
  }
  ASSERT_GE(crashedAt, 0) << "rode into the wall above speed 50";
  EXPECT_EQ(rider->parent(), nullptr) << "thrown off";
  ASSERT_TRUE(anim->crashSound);
  EXPECT_TRUE(anim->crashSound->isPlaying()) << "with the crash sound";
  for (double t = 0; t < 5.2; t += 0.02) w.Step(0.02);
  EXPECT_FALSE(bike->crash);
  EXPECT_EQ(rider->parent(), s.bike->transform().Find("MainBody"));
  EXPECT_EQ(anim->crashTimer(), 0);
}

// The same scripted ride twice, with traffic: the same end state to the bit.
TEST(BikeRide, ScriptedRideIsRepeatable) {
  auto ride = [] {
    World w;
    InputFeed::Clear();
    VehicleSample s = BuildVehicleSample(w, 4);
    auto* bike = s.bike->GetComponent<BikeControl>();
    for (int i = 0; i < 400; ++i) {
      bike->accelFwd = 1;
      bike->steerAmount = i > 200 ? 0.4f : 0.0f;
      w.Step(0.02);
    }
    std::vector<float> state;
    for (GameObject* go : {s.bike, s.cars[0], s.cars[3]}) {
      const Vector3 p = go->transform().position();
      state.insert(state.end(), {p.x, p.y, p.z});
    }
    state.push_back(bike->motorRPM);
    return state;
  };
  EXPECT_EQ(ride(), ride());
}

TEST(BikeRide, PageKeysShiftAManualBike) {
  Ride r;
  r.bike->bikeSetting.automaticGear = false;
  r.bike->NeutralGear = true;  // a manual bike waits in neutral
  auto* cam = r.w.FindObjectOfType<BikeCamera>();
  ASSERT_NE(cam, nullptr);
  GameObject& labelGo = r.w.CreateGameObject("GearText");
  cam->BikeUI.GearText = Ref<Text>(&labelGo.AddComponent<Text>());
  // Each press lands in a short frame that runs no physics step: the keys are read per frame.
  auto press = [&r](KeyCode k) {
    InputFeed::Key(k, true);
    r.w.Step(0.004);
    InputFeed::Key(k, false);
    r.w.Step(0.02);
  };
  r.w.Step(0.02);
  EXPECT_EQ(cam->BikeUI.GearText->text, "N");
  press(KeyCode::PageUp);
  EXPECT_EQ(r.bike->currentGear, 1);
  EXPECT_FALSE(r.bike->NeutralGear);
  EXPECT_EQ(cam->BikeUI.GearText->text, "1");
  EXPECT_EQ(cam->BikeUI.GearText->color, Color::green());
  r.Hold(0, 1.1);
  press(KeyCode::PageUp);
  EXPECT_EQ(r.bike->currentGear, 2);
  press(KeyCode::PageUp);  // within a second of the last upshift: refused
  EXPECT_EQ(r.bike->currentGear, 2);
  r.Hold(0, 1.1);
  press(KeyCode::PageDown);
  EXPECT_EQ(r.bike->currentGear, 1);
  r.bike->activeControl = false;  // the keys only reach the bike being ridden
  r.Hold(0, 0.2);
  press(KeyCode::PageDown);
  EXPECT_EQ(r.bike->currentGear, 1);
  InputFeed::Clear();
}

// The brake control puts the gearbox in reverse: held, it brings the bike to a stop and keeps
// it there (the standstill upshift into gear 1 waits for the release); let go, it rides on.
TEST(BikeRide, HeldBrakeStopsTheBikeAndKeepsItStopped) {
  Ride r;
  for (int i = 0; i < 300; ++i) r.w.Step(0.02);  // the crawl throttle alone, 6 s
  r.Hold(1, 4);
  const float before = r.kmh();
  ASSERT_GT(before, 40);
  r.bike->currentGear = 0;  // what the level controller's brake-down does
  r.bike->Backward = true;
  r.bike->brakeHeld = true;
  float top = 0, late = 0;
  for (int i = 0; i < 1000; ++i) {  // 20 s, brake held, crawl throttle on
    r.w.Step(0.02);
    if (i > 100) top = std::max(top, r.kmh());
    if (i > 900) late = std::max(late, r.kmh());
  }
  std::printf("brake held from %.1f km/h: at most %.1f km/h after 2 s, %.2f km/h in the last 2 s, gear %d\n",
              before, top, late, r.bike->currentGear);
  EXPECT_LT(top, before) << "never faster than when the brake went down";
  EXPECT_LT(late, 1.0f) << "stopped, and stays stopped";
  EXPECT_EQ(r.bike->currentGear, 0);
  r.bike->currentGear = 4;  // brake-up
  r.bike->Backward = false;
  r.bike->brakeHeld = false;
  for (int i = 0; i < 300; ++i) r.w.Step(0.02);
  EXPECT_GT(r.kmh(), 5) << "let go, the crawl throttle rides on";
}

// A player with no tilt sensor steers with the on-screen buttons: a held button wins over the
// level tilt, which the camera reads every frame.
TEST(BikeRide, HeldSteerButtonTurnsTheBikeWithoutTilt) {
  Ride r;
  auto* cam = r.w.FindObjectOfType<BikeCamera>();
  ASSERT_NE(cam, nullptr);
  r.Hold(1, 3);
  InputFeed::Tilt({0, -1, 0});  // the phone upright: no steering from the tilt
  const float yaw0 = r.s.bike->transform().eulerAngles().y;
  cam->BikeSteer(1);  // the ">" button goes down and stays down
  r.Hold(0.6f, 3);
  const float turned = Mathf::DeltaAngle(yaw0, r.s.bike->transform().eulerAngles().y);
  std::printf("held steer button: turned %.1f degrees in 3 s\n", turned);
  EXPECT_EQ(r.bike->steerAmount, 1.0f);
  EXPECT_GT(turned, 20);
  cam->BikeSteer(0);  // released: the tilt steers again
  r.w.Step(0.02);
  EXPECT_EQ(r.bike->steerAmount, 0.0f);
  InputFeed::Clear();
}

// In the air (neither wheel on the ground) each wheel's pass adds the extra gravity, so the
// bike falls at g + 2 x 10000 N / mass.
TEST(BikeRide, ExtraGravityInTheAirComesInEachWheelsPass) {
  Ride r;
  r.s.bike->transform().setPosition({0, 80, -20});
  r.body->setVelocity({});
  for (int i = 0; i < 3; ++i) r.w.Step(0.02);
  const float v0 = r.body->velocity().y;
  for (int i = 0; i < 10; ++i) r.w.Step(0.02);
  const float fall = (v0 - r.body->velocity().y) / 0.2f;
  std::printf("falls at %.1f m/s^2 (mass %.0f kg)\n", fall, r.body->mass());
  EXPECT_NEAR(fall, 9.81f + 2 * 10000 / r.body->mass(), 1.0f);
}
