// What a shot and a kill look like: the hit marker on the crosshair, sparks, dust and chips where
// a bullet lands, a blast, and the wreck that keeps burning and smoking.
#include <algorithm>
#include <array>

#include "combat/explosion.h"
#include "combat/gun.h"
#include "combat/hit_marker.h"
#include "combat/impact_effects.h"
#include "combat/soldier.h"
#include "combat_fixture.h"
#include "level/streets.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

namespace kestrel::test {
namespace {

// A gun on the camera, the effects object and a crosshair with four ticks, so that a test can fire
// through the controller as the player does, or call the effects directly.
class ImpactTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    BuildScope scope(world);
    GameObject& go = world.CreateGameObject("Gun", &camera->transform());
    gun = &go.AddComponent<Gun>();
    gm->playerGuns = {&go};
    effects = &world.CreateGameObject("ImpactEffects").AddComponent<ImpactEffects>();
    GameObject& cross = UiElement("Crosshair", {0.5f, 0.5f}, {0, 0}, {48, 48});
    marker = &cross.AddComponent<HitMarker>();
    for (size_t i = 0; i < 4; ++i) marker->ticks[i] = UiElement("Tick", {0.5f, 0.5f}, {0, 0}, {10, 3}, &cross.transform()).GetComponent<Image>();
  }
  // The request is only a flag until the gun sees it, so the frame belongs to the shot; results
  // can be read as soon as this returns.
  void Shoot() {
    gm->OnShootDown();
    Frame();
  }
  // Not the opposite of TicksHidden: with some ticks on and some off both return false, so a
  // half-lit crosshair fails either check.
  bool TicksShown() const {
    return std::all_of(marker->ticks.begin(), marker->ticks.end(), [](const Ref<Image>& t) { return t->gameObject().activeSelf(); });
  }
  bool TicksHidden() const {
    return std::none_of(marker->ticks.begin(), marker->ticks.end(), [](const Ref<Image>& t) { return t->gameObject().activeSelf(); });
  }
  Color TickColor() const { return marker->ticks[0]->color; }
  static int Count(const Ref<ParticleSystem>& ps) { return ps->particleCount(); }
  // Particles of `ps` within `radius` metres (across the ground) of `at`.
  static int Near(const Ref<ParticleSystem>& ps, Vector3 at, float radius) {
    // Height is left out of the distance, so smoke that has risen far above a wreck still counts
    // as being over it.
    return static_cast<int>(std::count_if(ps->particles().begin(), ps->particles().end(), [&](const Particle& p) {
      return Vector2::Distance({p.position.x, p.position.z}, {at.x, at.z}) < radius;
    }));
  }
  // The material is held by shared pointer: painting two objects with the same one makes them
  // share it, which the wreck test relies on.
  void Paint(GameObject& go, std::shared_ptr<Material> m) { go.AddComponent<MeshRenderer>().material = std::move(m); }

  Gun* gun = nullptr;
  ImpactEffects* effects = nullptr;
  HitMarker* marker = nullptr;
};

TEST_F(ImpactTest, TheCrosshairFlashesWhiteOnAHitRedOnTheKillAndStaysDarkOnAMiss) {
  Frame();
  EXPECT_TRUE(TicksHidden());
  Shoot();
  EXPECT_FALSE(marker->showing()) << "nothing in the way";

  // Two points of health give three different shots: 2 to 1 is a plain hit, 1 to 0 is the kill,
  // and 0 to -1 hits something already dead.
  ShootableBox& target = Target("", 2);
  Frame();
  Shoot();
  EXPECT_TRUE(marker->showing());
  EXPECT_FALSE(marker->showingKill());
  EXPECT_TRUE(TicksShown());
  EXPECT_EQ(TickColor().r, 1.0f);
  EXPECT_EQ(TickColor().g, 1.0f);
  // The marker times itself, so the wait is taken from its own hitSeconds plus a few frames. The
  // kill flash below has its own length, killSeconds.
  Run(marker->hitSeconds + 0.05);
  EXPECT_FALSE(marker->showing());
  EXPECT_TRUE(TicksHidden());

  Shoot();
  EXPECT_TRUE(marker->showingKill()) << "the shot that takes the last point";
  EXPECT_GT(TickColor().r, 0.9f);
  EXPECT_LT(TickColor().g, 0.4f);
  Run(marker->killSeconds + 0.05);
  EXPECT_TRUE(TicksHidden());

  Shoot();
  EXPECT_TRUE(marker->showing()) << "a dead target still takes the hit";
  EXPECT_FALSE(marker->showingKill()) << "but it is not killed twice";
  EXPECT_EQ(target.currentHealth, -1);
}

TEST_F(ImpactTest, ABulletSparksAndChipsOnHardThingsAndOnlyBleedsOnPeople) {
  struct Case {
    const char* kind;
    bool sparks;
  };
  for (const Case c : {Case{"", true}, Case{"soldier", false}}) {
    SCOPED_TRACE(c.kind);
    // Empties the pools so that the counts and the first chip below come from this case's shot,
    // not from the one before.
    for (auto* ps : {&effects->sparks, &effects->dust, &effects->chunks}) (*ps)->Clear();
    ShootableBox& target = Target(c.kind, 100);
    // Both targets get the same blue paint (red 0x20, blue 0xe0). A chip with more blue than red
    // took its colour from the paint; one with more red than blue did not.
    Paint(target.gameObject(), Material::Create(Color::Hex(0x2060e0)));
    Frame();
    Shoot();
    EXPECT_EQ(Count(effects->sparks) > 0, c.sparks);
    ASSERT_GT(Count(effects->chunks), 0);
    EXPECT_GT(Count(effects->dust), 0);
    // Chips fly off the face that was hit, the side facing the shooter (z < 9: the box spans 9..11).
    for (const Particle& p : effects->chunks->particles()) EXPECT_LT(p.position.z, 9.1f);
    const Color chip = effects->chunks->particles()[0].color;
    if (c.sparks) {
      EXPECT_GT(chip.b, chip.r) << "chips take the colour of what was hit";
    } else {
      EXPECT_GT(chip.r, chip.b) << "blood, not paint";
    }
    // Both cases put their target in the same default place, so the first has to be out of the way
    // before the next shot.
    target.gameObject().SetActive(false);
  }
}

TEST_F(ImpactTest, DebrisComesToRestOnTheKerbAndPavementNotInsideThem) {
  effects->SetGround(StreetSurfaceHeight, kKerbTop);
  // Shots into the kerb beside the road through the origin (its top spans x 12..12.3): chips
  // and sparks scatter over the road, the kerb and the pavement behind it.
  for (int i = 0; i < 6; ++i) {
    // Calls the effect directly, with no gun and no object hit. The point is the middle of the
    // kerb's top, and the direction leans up and towards the road, so debris can fall on either
    // side.
    effects->Hit({12.15f, kKerbTop, 20.0f + static_cast<float>(i) * 0.3f}, {-0.3f, 1, 0}, nullptr);
    Frame();
  }
  Run(0.9);
  int onKerb = 0, raised = 0;
  for (const auto* ps : {&effects->chunks, &effects->sparks})
    for (const Particle& p : (*ps)->particles()) {
      const float ground = StreetSurfaceHeight(p.position.x, p.position.z);
      EXPECT_GE(p.position.y, ground - 1e-4f) << "inside the street at " << p.position.x << ", " << p.position.z;
      // Debris still moving only has to be above the surface; the exact height is asked just of
      // pieces that have come to a stop.
      if (p.velocity.sqrMagnitude() > 0) continue;
      EXPECT_NEAR(p.position.y, ground, 1e-4f) << "at rest on top";
      onKerb += ground == kKerbTop;
      // The kerb is higher than the road too, so raised includes everything in onKerb. Only a
      // piece lying on some other raised surface can make it the larger number.
      raised += ground > kRoadTop;
    }
  EXPECT_GT(onKerb, 0);
  EXPECT_GT(raised, onKerb) << "some on the pavement too";
}

TEST_F(ImpactTest, AKilledCarBlowsUpBurnsDarkAndKeepsSmokingWhereItWasAfterItIsGone) {
  ShootableBox& car = Target("car", 1, {4, 1, 10});
  ShootableBox& other = Target("car", 1, {-4, 1, 10});
  auto paint = Material::Create(Color::Hex(0xd0d0d0));
  Paint(car.gameObject(), paint);
  // The second car is never hit. It is there to show that burning one car leaves another with the
  // same paint as it was.
  Paint(other.gameObject(), paint);  // shares the car's material
  GameObject& blast = world.CreateGameObject("CarBlast");
  blast.AddComponent<Explosion>();
  blast.SetActive(false);
  Frame();
  gm->startGame = true;
  // Drops whatever is in these pools already, so the counts below belong to the blast and the
  // fatal hit.
  for (auto* ps : {&effects->flash, &effects->fire, &effects->smoke, &effects->chunks}) (*ps)->Clear();

  blast.transform().setPosition(car.transform().position());
  blast.SetActive(true);  // as the target's death restarts its blast effect
  car.Damage(1);
  // No frame runs between the blast and these counts, so the particles must be emitted inside the
  // calls themselves.
  EXPECT_GT(Count(effects->flash), 0);
  EXPECT_GT(Count(effects->fire), 0);
  EXPECT_GT(Count(effects->smoke), 0);
  // The paint's red is 0xd0, about 0.82, while the burnt debris is dark, so a chip above 0.5 can
  // only be paint.
  EXPECT_TRUE(std::any_of(effects->chunks->particles().begin(), effects->chunks->particles().end(),
                          [](const Particle& p) { return p.color.r > 0.5f; }))
      << "pieces of the car's paint fly off with the dark debris";
  EXPECT_EQ(effects->wreckCount(), 1);
  const Color burnt = car.GetComponent<MeshRenderer>()->material->color;
  EXPECT_LT(burnt.r, 0.3f) << "the wreck is burnt dark";
  EXPECT_EQ(other.GetComponent<MeshRenderer>()->material->color.r, paint->color.r) << "a car sharing its paint is not";
  // Taken just before the second blast. With no frame in between no particle can age out, so an
  // equal flash count means that none was added.
  const int flashes = Count(effects->flash), sparks = Count(effects->sparks);
  blast.SetActive(false);
  blast.SetActive(true);
  car.Damage(1);
  EXPECT_EQ(effects->wreckCount(), 1) << "hitting the wreck again lights no second fire";
  EXPECT_EQ(Count(effects->flash), flashes) << "nor a second fireball";
  EXPECT_GT(Count(effects->sparks), sparks);

  // A killed car is removed about two seconds after the fatal hit, so three seconds is past that.
  Run(3);
  ASSERT_FALSE(car.gameObject().activeSelf()) << "the wreck is taken out of the level";
  const Vector3 where = car.transform().position();
  // Clearing after the car has gone leaves only what is emitted in the next second, which proves
  // that the fire does not depend on the car being active.
  effects->smoke->Clear();
  effects->fire->Clear();
  Run(1);
  EXPECT_GT(Near(effects->smoke, where, 3), 0) << "smoke goes on rising where the wreck was";
  EXPECT_GT(Near(effects->fire, where, 3), 0);

  // The wreck has burnt for four seconds already, so a further full kWreckFireSeconds takes it
  // safely beyond the end of its flames.
  Run(ImpactEffects::kWreckFireSeconds);
  effects->fire->Clear();
  effects->smoke->Clear();
  Run(1);
  EXPECT_EQ(Count(effects->fire), 0) << "the flames have died down";
  EXPECT_GT(Near(effects->smoke, where, 3), 0) << "the smoke lingers";
  EXPECT_EQ(effects->wreckCount(), 1);
}

TEST_F(ImpactTest, AtMostAFewWrecksSmokeAndTheOldestHandsItsFireOn) {
  Frame();
  std::vector<ShootableBox*> cars;
  // The <= is deliberate: it makes kMaxWrecks + 1 cars, one more than may burn at once.
  for (int i = 0; i <= ImpactEffects::kMaxWrecks; ++i) {
    // Cars stand 10 m apart, at x = -30, -20 and so on. With the 3 m radius used below, smoke from
    // one wreck is not counted for its neighbour.
    cars.push_back(&Target("car", 1, {static_cast<float>(i) * 10 - 30, 1, 40}));
    Frame();
    cars.back()->Damage(1);
    Run(0.5);
  }
  EXPECT_EQ(effects->wreckCount(), ImpactEffects::kMaxWrecks);
  Run(3);  // every wreck gone from the level
  // Smoke the first wreck gave off before it lost its place would still be hanging there, so the
  // pool is emptied and only fresh smoke is judged.
  effects->smoke->Clear();
  Run(1);
  EXPECT_EQ(Near(effects->smoke, cars.front()->transform().position(), 3), 0) << "the first fire went to the last wreck";
  EXPECT_GT(Near(effects->smoke, cars.back()->transform().position(), 3), 0);
}

}  // namespace
}  // namespace kestrel::test
