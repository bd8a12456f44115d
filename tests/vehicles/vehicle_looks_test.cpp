/*
 * Checks how vehicles look as they move: wheels that roll with the distance covered, one shared
 * mesh of shadow discs, rotors, train axles and a car look that stands on the ground. Each test
 * builds its own small world, steps it and then reads transforms or the shadow mesh. Changes are
 * made between steps and are expected to show after the next Step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh.h"
#include "scenes/vehicle_models.h"
#include "vehicles/blob_shadow.h"
#include "vehicles/blob_shadow_batch.h"
#include "vehicles/moving_ai_car.h"
#include "vehicles/police_lights.h"
#include "vehicles/ride_height.h"
#include "vehicles/train_controller.h"
#include "vehicles/wheel_spin.h"

using namespace kestrel;

namespace {

// The 1e-9 margin absorbs rounding in the summed t. Advance(w, 0.5) runs 25 steps; without the
// margin a sum landing a hair under the target would add one more.
void Advance(World& w, double seconds, double frame = 0.02) {
  for (double t = 0; t < seconds - 1e-9; t += frame) w.Step(frame);
}

// `centre` is the middle of the box, so its top is at centre.y + size.y / 2: centre -1 with height
// 2 puts the surface at 0.
GameObject& GroundBox(World& w, Vector3 centre, Vector3 size) {
  GameObject& go = w.CreateGameObject("Ground");
  go.transform().setPosition(centre);
  go.AddComponent<BoxCollider>().setSize(size);
  return go;
}

// The shadow disc nearest to `near` (its centre vertex) and its centre alpha; one disc is
// 25 vertices, centre first.
struct Disc {
  Vector3 centre;
  float alpha = 0;
  float halfWidth = 0;
};
// Reads the mesh as runs of 25 vertices, in the order they are stored; an incomplete last run is
// ignored. The half width is the distance from the centre to the farthest of vertices 13 to 24 of
// the run.
std::vector<Disc> Discs(const Mesh& m) {
  std::vector<Disc> out;
  constexpr size_t kPerDisc = 25;
  for (size_t i = 0; i + kPerDisc <= m.vertices.size(); i += kPerDisc) {
    Disc d{m.vertices[i], m.colors[i].a, 0};
    for (size_t k = i + 13; k < i + kPerDisc; ++k)
      d.halfWidth = std::max(d.halfWidth, Vector3::Distance(m.vertices[k], d.centre));
    out.push_back(d);
  }
  return out;
}

}  // namespace

TEST(WheelSpin, RollsByDistanceAlongItsHeadingOnly) {
  struct Case {
    const char* what;
    float yawDeg;
    Vector3 move;
    float expectDeg;  // 0.5 m radius: 1 m of travel is 114.6 degrees
  };
  // The angle is kept within one turn, so 1 m back reads 360 - 114.59 = 245.41. Rolling the 20 m
  // jump would give 40 radians, about 131.8 degrees after wrapping, so the 0 expected there cannot
  // come from wrapping.
  const Case cases[] = {
      {"forward", 0, {0, 0, 1}, 114.59f},
      {"backward wraps below zero", 0, {0, 0, -1}, 360 - 114.59f},
      {"sideways slide does not roll", 0, {1, 0, 0}, 0},
      {"forward of a turned car", 90, {1, 0, 0}, 114.59f},
      {"a reset jump is not a roll", 0, {0, 0, 20}, 0},
  };
  for (const Case& c : cases) {
    World w;
    WheelSpin* spin;
    Transform* wheel;
    {
      BuildScope b(w);
      GameObject& car = w.CreateGameObject("Car");
      car.transform().setEulerAngles({0, c.yawDeg, 0});
      wheel = &w.CreateGameObject("Wheel", &car.transform()).transform();
      spin = &car.AddComponent<WheelSpin>();
      spin->radius = 0.5f;
      spin->wheels.emplace_back(wheel);
    }
    // The first step shows the component where the car stands; the second then sees c.move as one
    // frame's travel.
    w.Step(0.02);
    spin->transform().setPosition(spin->transform().position() + c.move);
    w.Step(0.02);
    EXPECT_NEAR(spin->spinDegrees(), c.expectDeg, 0.05f) << c.what;
  }
}

TEST(WheelSpin, TopOfTheWheelGoesForwardAndFrontWheelsSteer) {
  World w;
  WheelSpin* spin;
  Transform *roll, *steer;
  WheelCollider* physics;
  {
    BuildScope b(w);
    GameObject& car = w.CreateGameObject("Car");
    // The rolling wheel hangs under the steering pivot, so the two turns stay on separate
    // transforms and the steer angle can be read back on its own.
    steer = &w.CreateGameObject("Steer", &car.transform()).transform();
    roll = &w.CreateGameObject("Wheel", steer).transform();
    physics = &w.CreateGameObject("FL", &car.transform()).AddComponent<WheelCollider>();
    spin = &car.AddComponent<WheelSpin>();
    spin->wheels.emplace_back(roll);
    spin->steered.emplace_back(steer);
    spin->steerFrom = Ref<WheelCollider>(physics);
  }
  w.Step(0.02);
  spin->transform().setPosition({0, 0, 0.1f});
  physics->steerAngle = 20;
  w.Step(0.02);
  // A wheel rolling forward turns its top towards +Z.
  EXPECT_GT(roll->up().z, 0.1f);
  EXPECT_NEAR(steer->localEulerAngles().y, 20, 1e-3);
}

TEST(BlobShadowBatch, OneMeshOfSoftDiscsOnWhatIsBelow) {
  World w;
  BlobShadow *standing, *hovering, *onDeck, *onBlock;
  {
    BuildScope b(w);
    GroundBox(w, {0, -1, 0}, {100, 2, 100});
    GroundBox(w, {20, 0.5f, 0}, {4, 1, 4});  // a 1 m block
    // Casters are made in the order their discs are expected in the mesh, which lets the checks
    // below use fixed indices.
    auto caster = [&](const char* name, Vector3 at, Vector2 size) -> BlobShadow& {
      GameObject& go = w.CreateGameObject(name);
      go.transform().setPosition(at);
      auto& s = go.AddComponent<BlobShadow>();
      s.size = size;
      return s;
    };
    standing = &caster("Soldier", {0, 0, 0}, {1, 1});
    // Its own body must not catch its shadow.
    standing->gameObject().AddComponent<BoxCollider>().setSize({0.6f, 1.8f, 0.6f});
    standing->gameObject().AddComponent<Rigidbody>().setIsKinematic(true);
    hovering = &caster("Helicopter", {10, 20, 0}, {2, 2});
    onDeck = &caster("Cop", {-10, 3.4f, 0}, {1, 1});
    onDeck->followGround = false;
    // The ground reaches only to x = 50, so at x = 80 nothing lies below and this caster gets no
    // disc; the block's caster therefore has index 3.
    caster("Off the edge", {80, 0, 0}, {1, 1});
    onBlock = &caster("On the block", {20, 1, 0}, {1, 1});
  }
  w.Step(0.02);
  auto* batch = w.FindObjectOfType<BlobShadowBatch>();
  ASSERT_NE(batch, nullptr);
  const Mesh& m = batch->mesh();
  const auto discs = Discs(m);
  ASSERT_EQ(discs.size(), 4u) << "no ground under one of them: no disc";
  const float lift = BlobShadowBatch::kLift;
  EXPECT_NEAR(discs[0].centre.y, lift, 1e-3) << "on the ground, under its own collider";
  EXPECT_NEAR(discs[0].alpha, standing->darkness, 1e-4);
  EXPECT_NEAR(discs[1].centre.y, lift, 1e-3);
  EXPECT_LT(discs[1].alpha, standing->darkness * 0.7f) << "20 m up: fainter";
  EXPECT_GT(discs[1].halfWidth, 1.1f) << "20 m up: wider";
  EXPECT_NEAR(discs[2].centre.y, 3.4f + lift, 1e-3) << "rides at its own feet";
  EXPECT_NEAR(discs[3].centre.y, 1 + lift, 1e-3) << "on top of the block";
  // Every triangle faces up, so back-face culling keeps it.
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
    // The cross product of two edges points along the triangle's normal, so its y must be above
    // zero; a triangle without area fails too.
    ASSERT_GT(Vector3::Cross(b - a, c - a).y, 0) << "triangle " << i / 3;
  }
  EXPECT_EQ(m.colors[24].a, 0) << "the rim fades out";

  // Moved, switched off, destroyed: the next frame's mesh follows.
  standing->transform().setPosition({20, 1, 0});
  w.Step(0.02);
  EXPECT_NEAR(Discs(batch->mesh())[0].centre.y, 1 + lift, 1e-3);
  hovering->gameObject().SetActive(false);
  w.Destroy(onBlock->gameObject());
  w.Step(0.02);
  w.Step(0.02);
  // Four discs less the inactive helicopter and the destroyed caster leave the soldier and the
  // cop.
  EXPECT_EQ(Discs(batch->mesh()).size(), 2u);
}

TEST(VehiclePrefabs, CarRollsItsWheelsAndCastsAShadowAsItDrives) {
  World w;
  GameObject* loop;
  {
    BuildScope b(w);
    GroundBox(w, {0, -1, 50}, {60, 2, 200});
    loop = &w.CreateGameObject("Loop");
    // The waypoints lie ahead at z = 40, 80, 120 and 160, so a car starting at z = 0 drives along
    // +Z and its z is the distance travelled.
    for (int i = 0; i < 4; ++i) {
      GameObject& wp = w.CreateGameObject("WP" + std::to_string(i), &loop->transform());
      wp.setTag("Waypoint");
      wp.transform().setPosition({0, 0.5f, 40.0f + 40.0f * static_cast<float>(i)});
    }
  }
  GameObject& car = BuildCar(w, true, Color::Hex(0x2471a3), {0, 0.3f, 0}, 0, loop);
  Advance(w, 3);
  auto* spin = car.GetComponent<WheelSpin>();
  ASSERT_NE(spin, nullptr);
  ASSERT_EQ(spin->wheels.size(), 4u);
  const float travelled = car.transform().position().z;
  ASSERT_GT(travelled, 2) << "the car should have driven off";
  EXPECT_NE(spin->spinDegrees(), 0);
  auto* batch = w.FindObjectOfType<BlobShadowBatch>();
  ASSERT_NE(batch, nullptr);
  const auto discs = Discs(batch->mesh());
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_NEAR(discs[0].centre.z, car.transform().position().z, 0.3f) << "the shadow keeps up with the car";
  // The police flasher switches the light bar's bright lamps.
  auto* lights = car.GetComponent<PoliceLights>();
  ASSERT_NE(lights, nullptr);
  ASSERT_EQ(lights->RedLights.size(), 1u);
  ASSERT_EQ(lights->BlueLights.size(), 1u);
  EXPECT_TRUE(lights->RedLights[0]->transform().IsChildOf(&car.transform()));
}

TEST(VehiclePrefabs, HelicopterRotorsTurnOnGameTime) {
  World w;
  GameObject& heli = BuildHelicopter(w, {0, 15, 0});
  Transform* rotor = heli.transform().Find("Rotor");
  Transform* tail = heli.transform().Find("TailRotor");
  ASSERT_TRUE(rotor && tail);
  const Quaternion r0 = rotor->localRotation(), t0 = tail->localRotation();
  w.Step(0.02);
  EXPECT_GT(Quaternion::Angle(r0, rotor->localRotation()), 1);
  EXPECT_GT(Quaternion::Angle(t0, tail->localRotation()), 1);
  // The main rotor stays level: it turns about its own up axis only.
  EXPECT_NEAR(rotor->up().y, 1, 1e-4);
}

TEST(VehiclePrefabs, TrainWheelsTurnWithTheTrainsSpeed) {
  struct Case {
    float speed;      // metres a second
    float degPerStep; // 0.02 s of rolling on 0.45 m wheels
  };
  // 6 m/s for 0.02 s is 0.12 m; over a 0.45 m radius that is 0.267 radians, or 15.28 degrees. At
  // speed 0 the axles must stay still although moveTrain is set.
  for (const Case& c : {Case{0, 0}, Case{6, 15.28f}, Case{12, 30.56f}}) {
    SCOPED_TRACE(c.speed);
    World w;
    GameObject& train = BuildTrain(w, {0, 0, 0}, 0, 2);
    auto& drive = *train.GetComponent<TrainController>();
    drive.trainSpeed = c.speed;
    drive.moveTrain = true;
    std::vector<Transform*> axles;
    for (Transform* car : train.transform().children())
      for (Transform* t : car->children())
        if (t->gameObject().name() == "Axle") axles.push_back(t);
    ASSERT_EQ(axles.size(), 12u) << "two axles under each of the two bogies of three cars";
    w.Step(0.02);
    // One axle's rotation stands for all twelve, so the comparison below also requires them to
    // start alike and turn in step.
    const Quaternion before = axles[0]->localRotation();
    w.Step(0.02);
    for (Transform* axle : axles) {
      EXPECT_NEAR(Quaternion::Angle(before, axle->localRotation()), c.degPerStep, 0.5f);
      // It runs along its own -Z, so the wheels roll the other way from a forward drive.
      if (c.speed > 0) {
        // Quaternion::Angle has no sign, so the check above accepts either direction. Turning the
        // axle forward by the same angle about its right axis must bring it back to `before`,
        // which holds only if it rolled backward.
        EXPECT_LT(Quaternion::Angle(before, axle->localRotation() * Quaternion::AngleAxis(c.degPerStep, Vector3::right())), 1);
      }
    }
  }
}

TEST(RideHeight, ACarsLookStandsOnTheGroundWhateverHeightItsBodyRidesAt) {
  struct Case {
    const char* what;
    float startY;
    bool hold;       // kinematic at startY, as before the level starts
    bool wheelsOff;  // resting on its body box
    float expectLookY;
  };
  const Case cases[] = {
      {"held at its spawn height", 0.8f, true, false, 0},
      {"riding its physics wheels", 0.3f, false, false, 0},
      {"sunk onto its body box, wheels off", 0.3f, false, true, 0},
      {"high in the air: the look stays on the body", 5.0f, true, false, 5.0f},
  };
  for (const Case& c : cases) {
    World w;
    {
      BuildScope b(w);
      GroundBox(w, {0, -1, 0}, {60, 2, 60});
    }
    GameObject& car = BuildCar(w, false, Color::Hex(0x2471a3), {0, c.startY, 0}, 0, nullptr);
    if (c.hold) car.GetComponent<Rigidbody>()->setIsKinematic(true);
    Advance(w, 0.5);
    // The car first has 0.5 s on its wheels; losing them lets it drop onto its body box, and the 2
    // s that follow give it time to settle.
    if (c.wheelsOff) car.GetComponent<MovingAICar>()->Setwheelstatus(false);
    Advance(w, 2);
    Transform* look = car.transform().Find("Look");
    ASSERT_NE(look, nullptr);
    // The look's world height is checked, not the body's: with the body held at 0.8 m the look
    // must come down to 0, while at 5 m it must not be pulled down.
    EXPECT_NEAR(look->position().y, c.expectLookY, 0.06f) << c.what << " (body at " << car.transform().position().y << ")";
  }
}
