/*
 * Checks what physics reports back to game code: ray hits filtered by layer and distance, layer
 * names and masks, collision and trigger callbacks, and component fields reached by name. The
 * contact tests attach a small component that records or reacts to callbacks, advance the world
 * long enough for a fall to finish, then compare the record with the expected calls. Layer names
 * and ignored layer pairs are set through static calls rather than on a World, so the tests that
 * change them put them back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "physics_fixture.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {
// Records every contact call it receives, as "Hook:other".
class ContactLog : public Component {
  KESTREL_COMPONENT(ContactLog)
 public:
  // Enter and exit calls in order of arrival. Stay calls are only counted, since they repeat while
  // contact lasts and would make it impossible to compare the whole list.
  std::vector<std::string> calls;
  int stays = 0;
  void OnCollisionEnter(const Collision& c) override {
    calls.push_back("CollisionEnter:" + c.gameObject->name());
    lastContacts = c.contacts.size();
    // Like the other last... fields, holds the latest enter only. The check avoids indexing an
    // empty contact list.
    lastNormal = c.contacts.empty() ? Vector3{} : c.contacts[0].normal;
    lastRelative = c.relativeVelocity;
  }
  void OnCollisionStay(const Collision&) override { ++stays; }
  void OnCollisionExit(const Collision& c) override { calls.push_back("CollisionExit:" + c.gameObject->name()); }
  void OnTriggerEnter(Collider& c) override { calls.push_back("TriggerEnter:" + c.gameObject().name()); }
  void OnTriggerStay(Collider&) override { ++stays; }
  void OnTriggerExit(Collider& c) override { calls.push_back("TriggerExit:" + c.gameObject().name()); }
  size_t lastContacts = 0;
  Vector3 lastNormal, lastRelative;
};
}  // namespace

TEST(Raycast, LayerMasksTriggersAndDistance) {
  World w;
  // Along +Z from the origin: a trigger at 2, a wall on layer 8 at 5, a body on layer 9 at 10.
  StaticBox(w, {0, 0, 2}, {2, 2, 0.2f}, "Trigger", 0, true);
  // Walls are 0.2 thick and centred on their z, so a ray from the origin meets this one at 5 - 0.1
  // = 4.9 and the body at 9.9. No step runs before the casts, so the queries must see the newly
  // built colliders and the layer change made below.
  StaticBox(w, {0, 0, 5}, {2, 2, 0.2f}, "Wall8", 8);
  Rigidbody& target = Box(w, {0, 0, 10}, {2, 2, 0.2f}, 1, "Body9");
  target.gameObject().setLayer(9);
  target.setIsKinematic(true);

  struct Case {
    int mask;
    float maxDistance;
    const char* expect;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {Physics::AllLayers, 100, "Wall8", 4.9f},
      {~(1 << 8), 100, "Body9", 9.9f},
      {1 << 9, 100, "Body9", 9.9f},
      {1 << 0, 100, nullptr, 0},        // only the trigger's layer: triggers are never hit
      {Physics::AllLayers, 4.0f, nullptr, 0},  // wall out of reach
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask);
    SCOPED_TRACE(std::to_string(c.mask) + " " + std::to_string(c.maxDistance));
    ASSERT_EQ(got, c.expect != nullptr);
    // With no hit expected there is nothing in hit to compare.
    if (!got) continue;
    EXPECT_EQ(hit.gameObject()->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    // The wall has no Rigidbody, so its hit must carry a null body rather than one left from
    // elsewhere.
    EXPECT_EQ(hit.rigidbody, std::string(c.expect) == "Body9" ? &target : nullptr);
  }
  // Without a nearest-only limit both solid objects are returned, nearest first, and the trigger
  // at 2 is still left out.
  auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject()->name(), "Wall8");
  EXPECT_EQ(all[1].gameObject()->name(), "Body9");
  // A zero direction gives no ray to follow and must count as a miss.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, Physics::AllLayers));
}

TEST(Raycast, CompoundChildReportsItsOwnColliderAndLayer) {
  World w;
  GameObject* root;
  {
    BuildScope b(w);
    root = &w.CreateGameObject("Vehicle");
    root->AddComponent<Rigidbody>().setIsKinematic(true);
    root->AddComponent<BoxCollider>();
    auto& part = w.CreateGameObject("Bumper", &root->transform());
    part.setLayer(12);
    part.transform().setLocalPosition({0, 0, 3});
    part.AddComponent<BoxCollider>();
  }
  RaycastHit hit;
  // The ray comes from the +Z side, so it meets the child at z = 3 before the root at 0. The hit
  // names the child's object, but the body is the root's.
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit, 20, Physics::AllLayers));
  EXPECT_EQ(hit.gameObject()->name(), "Bumper");
  EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
  // Masking out layer 12 removes just the child: filtering goes by the layer of each collider's
  // own object, not by the body as a whole.
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit, 20, ~(1 << 12)));
  EXPECT_EQ(hit.gameObject()->name(), "Vehicle");
}

TEST(Layers, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_TRUE(LayerMask::SetLayerName(8, "Traffic"));
  // Layers run from 0 to 31, one for each bit of an int mask, so 32 is refused.
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Nope"));
  EXPECT_EQ(LayerMask::NameToLayer("Traffic"), 8);
  // An unknown name adds no bit. Shifting by the -1 that NameToLayer returns for it would be
  // undefined.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Traffic", "Unknown"}), (1 << 0) | (1 << 8));
  EXPECT_EQ(LayerMask::NameToLayer("Unknown"), -1);
  LayerMask::SetLayerName(8, "");
}

TEST(Contacts, TriggerEnterAndExitOnceEachOnBothObjects) {
  World w;
  GameObject& zone = StaticBox(w, {0, 5, 0}, {4, 1, 4}, "Zone", 0, true);
  auto& zoneLog = zone.AddComponent<ContactLog>();
  Rigidbody& ball = Box(w, {0, 8, 0}, {0.5f, 0.5f, 0.5f}, 1, "Ball");
  auto& ballLog = ball.gameObject().AddComponent<ContactLog>();
  // Free fall covers about 11 m in this time. The ball, 0.5 across, touches the zone's top at 5.5
  // after about 0.68 s and has left its underside at 4.5 by about 0.87 s.
  Advance(w, 1.5);  // falls through the zone and out below it
  EXPECT_EQ(zoneLog.calls, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
  EXPECT_EQ(ballLog.calls, (std::vector<std::string>{"TriggerEnter:Zone", "TriggerExit:Zone"}));
  EXPECT_GT(zoneLog.stays, 0);
  EXPECT_LT(ball.transform().position().y, 4);  // a trigger never blocks
}

TEST(Contacts, ChildColliderReportsToItsBodyToo) {
  World w;
  GameObject& ground = Ground(w);
  auto& groundLog = ground.AddComponent<ContactLog>();
  GameObject* root;
  GameObject* part;
  {
    BuildScope b(w);
    root = &w.CreateGameObject("Crate");
    root->transform().setPosition({0, 2, 0});
    root->AddComponent<Rigidbody>();
    part = &w.CreateGameObject("Foot", &root->transform());
    part->AddComponent<BoxCollider>();
  }
  auto& rootLog = root->AddComponent<ContactLog>();
  auto& partLog = part->AddComponent<ContactLog>();
  // The foot drops 1.5 m, lands after about 0.55 s at roughly 5.4 m/s, and rests for the remaining
  // time, which gives the stay count its margin.
  Advance(w, 2.0);
  EXPECT_EQ(rootLog.calls, (std::vector<std::string>{"CollisionEnter:Ground"}));
  EXPECT_EQ(partLog.calls, (std::vector<std::string>{"CollisionEnter:Ground"}));
  // The ground is told of the object holding the collider, not of the body's root, although both
  // of those receive the call.
  EXPECT_EQ(groundLog.calls, (std::vector<std::string>{"CollisionEnter:Foot"}));
  EXPECT_GT(rootLog.stays, 10);
  EXPECT_GE(rootLog.lastContacts, 1u);
  EXPECT_GT(rootLog.lastNormal.y, 0.9f);  // points towards the receiver
  EXPECT_GT(rootLog.lastRelative.magnitude(), 3);  // it landed at speed
  // Lifting the crate away ends the contact once.
  root->GetComponent<Rigidbody>()->setVelocity({0, 10, 0});
  // Long enough to clear the ground at 10 m/s, too short to fall back and add a second enter.
  Advance(w, 0.2);
  EXPECT_EQ(rootLog.calls.back(), "CollisionExit:Ground");
  EXPECT_EQ(groundLog.calls.back(), "CollisionExit:Foot");
}

TEST(Contacts, IgnoredLayerPairPassesThroughAlsoForExistingBodies) {
  World w;
  Ground(w, 50, 9);
  Rigidbody& a = Box(w, {0, 0.5f, 0}, {1, 1, 1}, 1, "Resting");
  a.gameObject().setLayer(8);
  Advance(w, 1.0);
  EXPECT_NEAR(a.transform().position().y, 0.5f, 0.03f);
  Physics::IgnoreLayerCollision(8, 9, true);
  // Asked with the layers swapped, because a pair has no order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  // A body at rest may be asleep and would then stay where it is, even with its support gone.
  a.WakeUp();
  Rigidbody& b = Box(w, {3, 2, 0}, {1, 1, 1}, 1, "Falling");
  b.gameObject().setLayer(8);
  Advance(w, 1.0);
  EXPECT_LT(a.transform().position().y, -1);
  EXPECT_LT(b.transform().position().y, -1);
  // Turning it back on: a new body on layer 8 lands again.
  Physics::IgnoreLayerCollision(8, 9, false);
  // The first two bodies are already below the ground, so only a new one can show that contact is
  // back.
  Rigidbody& c = Box(w, {6, 2, 0}, {1, 1, 1}, 1, "Third");
  c.gameObject().setLayer(8);
  Advance(w, 2.0);
  EXPECT_NEAR(c.transform().position().y, 0.5f, 0.03f);
}

namespace {
class Disabler : public Component {
  KESTREL_COMPONENT(Disabler)
 public:
  int hits = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++hits;
    // Switches off the other object's collider from inside the contact callback, while the step's
    // contacts are still being reported.
    c.collider->setEnabled(false);
  }
};
}  // namespace

TEST(Contacts, CallbackThatDisablesAColliderIsSafe) {
  World w;
  Ground(w).AddComponent<Disabler>();
  Rigidbody& a = Box(w, {0, 1, 0}, {1, 1, 1}, 1, "A");
  // The box lands after about 0.3 s, loses its collider at that first contact and falls on through
  // the ground, so no second enter can follow.
  Advance(w, 2.0);
  EXPECT_EQ(w.FindObjectOfType<Disabler>()->hits, 1);
  EXPECT_LT(a.transform().position().y, -1);  // its collider left the world
}

TEST(Registry, DriverCanReadBodyAndWheelFields) {
  World w;
  Ground(w);
  Car car = BuildCar(w, {0, 0.8f, 0});
  car.rb->setVelocity({0, 0, 3});
  w.Step(kStep);
  TypeInfo* rbInfo = TypeRegistry::Find("Rigidbody");
  ASSERT_NE(rbInfo, nullptr);
  // Fields are looked up by name and read as Json; a vector arrives as an array.
  Json v = rbInfo->FindField("velocity")->get(car.rb);
  EXPECT_TRUE(v.is_array());
  TypeInfo* wheelInfo = TypeRegistry::Find("WheelCollider");
  ASSERT_NE(wheelInfo, nullptr);
  ASSERT_NE(wheelInfo->FindField("rpm"), nullptr);
  // A dotted name reaches a member of a nested struct, and the write must land in the live wheel
  // rather than in a copy.
  wheelInfo->FindField("forwardFriction.stiffness")->set(car.wheels[0], 2.5);
  EXPECT_FLOAT_EQ(car.wheels[0]->forwardFriction.stiffness, 2.5f);
}
