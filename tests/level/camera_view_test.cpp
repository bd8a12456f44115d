// What the rig's camera shows while the rider lies thrown off: it stays where it was and turns
// to the rider, wherever the pivot behind the bike goes meanwhile.
#include <gtest/gtest.h>

#include "level/wall_clip_protection.h"
#include "platform/core/world.h"
#include "vehicles/bike_camera.h"
#include "vehicles/bike_control.h"

using namespace kestrel;

// Builds a bike, a separate rider and a camera under a pivot, wires them through
// WallClipProtection and BikeCamera, then steps the world through riding, crash and recovery. The
// bike's crash flag is the only switch: the camera's place is recorded before it is set, compared
// while it is on, and expected back at the chase place once it is cleared.
TEST(CameraView, AThrownOffRiderIsLookedAtFromWhereTheCameraWas) {
  World w;
  BikeControl* bike = nullptr;
  GameObject* cam = nullptr;
  GameObject* pivot = nullptr;
  GameObject* rider = nullptr;
  {
    BuildScope b(w);
    GameObject& bikeGo = w.CreateGameObject("Bike");
    bike = &bikeGo.AddComponent<BikeControl>();
    rider = &w.CreateGameObject("Rider");
    rider->transform().setPosition({6, 0.3f, 4});
    GameObject& rig = w.CreateGameObject("Cameras");
    pivot = &w.CreateGameObject("Pivot", &rig.transform());
    cam = &w.CreateGameObject("Main Camera", &pivot->transform());
    auto& guard = rig.AddComponent<WallClipProtection>();
    guard.pivot = pivot;
    guard.cameraObject = cam;
    auto& chooser = w.CreateGameObject("BikeCamera").AddComponent<BikeCamera>();
    chooser.target = Ref<Transform>(&bikeGo.transform());
    chooser.BikerMan = Ref<Transform>(&rider->transform());
  }
  w.Step(0.02);
  const Vector3 riding = cam->transform().position();
  EXPECT_NEAR((riding - pivot->transform().TransformPoint({0, 2.4f, -5.5f})).magnitude(), 0, 1e-3f) << "chase place";
  bike->crash = true;
  w.Step(0.02);
  EXPECT_EQ(cam->transform().position(), riding);
  // The camera is a child of the pivot, so this move would carry it along unless its world
  // position is held during the crash.
  pivot->transform().setPosition({20, 0, 20});  // the rig moves on
  w.Step(0.02);
  EXPECT_EQ(cam->transform().position(), riding);
  const Vector3 toRider = (rider->transform().position() - riding).normalized();
  // Both vectors have unit length, so a dot product above 0.999 means within about 2.6 degrees of
  // the rider.
  EXPECT_GT(Vector3::Dot(cam->transform().forward(), toRider), 0.999f);
  bike->crash = false;
  w.Step(0.02);
  EXPECT_NEAR((cam->transform().position() - pivot->transform().TransformPoint({0, 2.4f, -5.5f})).magnitude(), 0, 1e-3f)
      << "back behind the pivot once the rider is up";
}
