// A body whose set of colliders changes and which then gets a setting changed before the next
// step: the body must never use the shape of a collider that has gone, and the setting must
// land on the body as rebuilt.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "physics_fixture.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

enum class Change { Disable, DisableThenEnable, DestroyComponent };
enum class Setting { Mass, Gravity, Kinematic, Constraints };

const char* Name(Change c) {
  switch (c) {
    case Change::Disable: return "Disable";
    case Change::DisableThenEnable: return "DisableThenEnable";
    case Change::DestroyComponent: return "DestroyComponent";
  }
  return "";
}

const char* Name(Setting s) {
  switch (s) {
    case Setting::Mass: return "Mass";
    case Setting::Gravity: return "Gravity";
    case Setting::Kinematic: return "Kinematic";
    case Setting::Constraints: return "Constraints";
  }
  return "";
}

void Apply(Rigidbody& rb, Setting s) {
  switch (s) {
    case Setting::Mass: rb.setMass(4); break;
    case Setting::Gravity: rb.setUseGravity(false); break;
    case Setting::Kinematic: rb.setIsKinematic(true); break;
    case Setting::Constraints: rb.setConstraints(RigidbodyConstraints::FreezeRotation); break;
  }
}

// Spin about y after one step of 1 N m: shows which inertia the body was built with.
float SpinFromUnitTorque(World& w, Rigidbody& rb) {
  rb.setAngularVelocity({});
  rb.AddTorque({0, 1, 0});
  w.Step(kStep);
  return rb.angularVelocity().y;
}

bool RayHitsBody(Rigidbody& rb) {
  RaycastHit hit;
  const Vector3 p = rb.transform().position();
  return Physics::Raycast(p + Vector3{0, 10, 0}, Vector3::down(), hit, 20) && hit.rigidbody == &rb;
}

class ColliderSetThenSetting : public ::testing::TestWithParam<std::tuple<Change, Setting>> {};

TEST_P(ColliderSetThenSetting, BodyIsRebuiltBeforeTheSettingIsUsed) {
  const auto [change, setting] = GetParam();
  World w;
  Rigidbody& rb = Box(w, {0, 50, 0}, {1, 1, 1});
  auto* box = rb.GetComponent<BoxCollider>();
  Advance(w, 0.1);

  // Everything below happens between two physics steps, as game code in one frame would do it.
  switch (change) {
    case Change::Disable: box->setEnabled(false); break;
    case Change::DisableThenEnable:
      box->setEnabled(false);
      box->setEnabled(true);
      break;
    case Change::DestroyComponent:
      w.Destroy(*box);
      w.Step(kStep);  // the destroy is carried out at the end of this frame
      break;
  }
  Apply(rb, setting);
  w.Step(kStep);

  const bool hasCollider = change == Change::DisableThenEnable;
  EXPECT_EQ(RayHitsBody(rb), hasCollider);

  // The setting took effect on the rebuilt body.
  const bool kinematic = setting == Setting::Kinematic;
  const bool falls = !kinematic && setting != Setting::Gravity;
  const float y0 = rb.transform().position().y, vy0 = rb.velocity().y;
  Advance(w, 0.1);
  if (kinematic) EXPECT_FLOAT_EQ(rb.transform().position().y, y0);
  else EXPECT_NEAR(rb.velocity().y - vy0, falls ? -9.81f * 0.1f : 0.0f, 1e-3f);

  // Inertia of the shape the body has now: a unit box (m/6), or the small ball a body without
  // colliders gets (0.1 m).
  float expectedSpin = 0;
  if (!kinematic && setting != Setting::Constraints) {
    const float inertia = rb.mass() * (hasCollider ? 1.0f / 6.0f : 0.1f);
    expectedSpin = static_cast<float>(kStep) / inertia;
  }
  EXPECT_NEAR(SpinFromUnitTorque(w, rb), expectedSpin, 0.01f * expectedSpin + 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ColliderSetThenSetting,
    ::testing::Combine(::testing::Values(Change::Disable, Change::DisableThenEnable, Change::DestroyComponent),
                       ::testing::Values(Setting::Mass, Setting::Gravity, Setting::Kinematic, Setting::Constraints)),
    [](const auto& p) { return std::string(Name(std::get<0>(p.param))) + "_" + Name(std::get<1>(p.param)); });

// Two colliders as a compound: dropping one leaves the body with the other, moved to its
// own centre of mass, and settings changed meanwhile still apply.
TEST(ColliderSet, CompoundLosesAChildThenChangesMass) {
  World w;
  GameObject* go;
  BoxCollider* right;
  {
    BuildScope b(w);
    go = &w.CreateGameObject("Dumbbell");
    go->transform().setPosition({0, 50, 0});
    go->AddComponent<Rigidbody>().setUseGravity(false);
    w.CreateGameObject("Left", &go->transform()).AddComponent<BoxCollider>();
    auto& r = w.CreateGameObject("Right", &go->transform());
    r.transform().setLocalPosition({2, 0, 0});
    right = &r.AddComponent<BoxCollider>();
  }
  auto* rb = go->GetComponent<Rigidbody>();
  Advance(w, 0.1);
  EXPECT_NEAR(rb->centerOfMass().x, 1, 1e-5f);
  right->setEnabled(false);
  rb->setMass(3);
  w.Step(kStep);
  EXPECT_NEAR(rb->centerOfMass().x, 0, 1e-5f);
  EXPECT_NEAR(SpinFromUnitTorque(w, *rb), static_cast<float>(kStep) / (3.0f / 6.0f), 1e-3f);
}

enum class BodyGoes { Component, Object };

class BodyDestroyedWhileChildColliderDisabled : public ::testing::TestWithParam<BodyGoes> {};

TEST_P(BodyDestroyedWhileChildColliderDisabled, LeavesNothingBehind) {
  World w;
  GameObject* go;
  BoxCollider* child;
  {
    BuildScope b(w);
    go = &w.CreateGameObject("Body");
    go->transform().setPosition({0, 50, 0});
    go->AddComponent<Rigidbody>();
    auto& c = w.CreateGameObject("Child", &go->transform());
    c.transform().setLocalPosition({0, -1, 0});
    child = &c.AddComponent<BoxCollider>();
  }
  Ref<BoxCollider> childRef(*child);
  Advance(w, 0.1);
  child->setEnabled(false);
  if (GetParam() == BodyGoes::Component) w.Destroy(*go->GetComponent<Rigidbody>());
  else w.Destroy(*go);
  Advance(w, 0.1);
  EXPECT_EQ(PhysicsSystem::Of(w).counts().bodies, 0);
  EXPECT_EQ(PhysicsSystem::Of(w).counts().staticColliders, 0);
  if (GetParam() == BodyGoes::Object) {
    EXPECT_FALSE(childRef);
    return;
  }
  // With its body gone, the collider comes back as a static one where it was left.
  ASSERT_TRUE(childRef);
  childRef->setEnabled(true);
  Advance(w, 0.1);
  EXPECT_EQ(PhysicsSystem::Of(w).counts().staticColliders, 1);
  RaycastHit hit;
  const Vector3 at = childRef->transform().position();
  ASSERT_TRUE(Physics::Raycast(at + Vector3{0, 10, 0}, Vector3::down(), hit, 20));
  EXPECT_EQ(hit.collider, childRef.get());
  EXPECT_EQ(hit.rigidbody, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, BodyDestroyedWhileChildColliderDisabled,
                         ::testing::Values(BodyGoes::Component, BodyGoes::Object),
                         [](const auto& p) { return std::string(p.param == BodyGoes::Component ? "Component" : "Object"); });

}  // namespace
