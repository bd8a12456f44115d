// The player's gun: one shot per request, pending requests while hidden, the door opening once;
// the model's kick, flash and spinning barrels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/container_doors.h"
#include "combat/gun.h"
#include "combat/impact_effects.h"
#include "level/streets.h"
#include "combat_fixture.h"
#include "platform/ui/text.h"

namespace kestrel::test {
namespace {

class GunTest : public CombatFixture {
 protected:
  void SetUp() override {
    CombatFixture::SetUp();
    BuildScope scope(world);
    GameObject& go = world.CreateGameObject("Gun", &camera->transform());
    gun = &go.AddComponent<Gun>();
    gm->playerGuns = {&go};
  }
  Gun* gun = nullptr;
};

TEST_F(GunTest, EachRequestFiresExactlyOneShotAndAHiddenGunKeepsItPending) {
  Frame();
  ShootableBox& target = Target("", 20);
  Frame();

  gm->OnShootDown();
  Frame();
  EXPECT_EQ(target.currentHealth, 19);
  EXPECT_FALSE(gm->shoot);
  Run(0.5);
  EXPECT_EQ(target.currentHealth, 19) << "a request fires once, not every frame";

  InputFeed::Key(KeyCode::F, true);  // the test key: one shot in the frame it goes down
  Run(0.2);
  InputFeed::Key(KeyCode::F, false);
  Frame();
  EXPECT_EQ(target.currentHealth, 18);

  // Hidden after a crash: the request waits in the controller's flag.
  gun->gameObject().SetActive(false);
  gm->OnShootDown();
  Run(1.0);
  EXPECT_TRUE(gm->shoot);
  EXPECT_EQ(target.currentHealth, 18);
  gun->gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(target.currentHealth, 17);
  EXPECT_FALSE(gm->shoot);
}

TEST_F(GunTest, AMissFlashesAndRecoilsWithoutAShellAndAHitPushesTheBodyAndThrowsIt) {
  GameObject* flash = nullptr;
  GameObject* shell = nullptr;
  {
    BuildScope scope(world);
    flash = &world.CreateGameObject("Flash", &gun->transform());
    shell = &Body("Shell", {0.2f, 1, 0.3f}, {0.05f, 0.05f, 0.05f});
    shell->transform().SetParent(&gun->transform());
    shell->setLayer(2);  // ignored by ray casts
    shell->SetActive(false);
    gun->muzzleFlash = flash;
    gun->bulletShell = shell;
    gun->gunAnim = &gun->gameObject();
  }
  Frame();
  EXPECT_FALSE(flash->activeSelf()) << "hidden at the first frame";

  bool flashed = false, recoiled = false;
  gm->OnShootDown();
  for (int i = 0; i < 6; ++i) {
    Frame();
    flashed |= flash->activeSelf();
    recoiled |= gun->gunanim;
  }
  EXPECT_TRUE(flashed);
  EXPECT_TRUE(recoiled);
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_FALSE(gun->gunanim);
  EXPECT_FALSE(shell->activeSelf()) << "a miss throws no shell";

  GameObject& crate = Body("Crate", {0, 1, 8}, {2, 2, 2}, false);
  Frame();
  gm->OnShootDown();
  Run(0.1);
  EXPECT_TRUE(shell->activeSelf());
  EXPECT_GT(crate.GetComponent<Rigidbody>()->velocity().z, 0.01f) << "pushed away from the shooter";
  Run(1.6);
  EXPECT_FALSE(shell->activeSelf()) << "the shell is put away 1.5 s after it was thrown";
}

TEST_F(GunTest, ASpentShellFallsOntoThePavementNotIntoIt) {
  GameObject* shell = nullptr;
  {
    BuildScope scope(world);
    world.CreateGameObject("ImpactEffects").AddComponent<ImpactEffects>().SetGround(StreetSurfaceHeight, kKerbTop);
    // Shooting from the kerb side of the road through the origin; the shell flies out to the
    // right, over the pavement.
    camera->transform().setPosition({11.8f, 1, 30});
    shell = &world.CreateGameObject("Shell", &gun->transform());
    shell->transform().setLocalPosition({0.2f, 0, 0.3f});
    shell->setLayer(2);
    shell->AddComponent<BoxCollider>().setSize({0.03f, 0.05f, 0.03f});
    auto& body = shell->AddComponent<Rigidbody>();
    body.setIsKinematic(true);
    shell->SetActive(false);
    gun->bulletShell = shell;
  }
  Body("Crate", {11.8f, 1, 38});
  Frame();
  gm->OnShootDown();
  Run(1.2);
  ASSERT_TRUE(shell->activeSelf());
  const Vector3 at = shell->transform().position();
  const float ground = StreetSurfaceHeight(at.x, at.z);
  EXPECT_GT(ground, kRoadTop) << "landed at " << at.x << ": off the road";
  EXPECT_NEAR(at.y, ground + 0.012f, 0.01f) << "lies on top of the surface";
  EXPECT_LT(shell->GetComponent<Rigidbody>()->velocity().magnitude(), 0.3f) << "and stays there";
}

TEST_F(GunTest, TheFirstDoorHitOpensTheContainerOnceAndTheGunRemembersIt) {
  Frame();
  ContainerDoors* doors[2] = {};
  GameObject* hint = nullptr;
  for (int i = 0; i < 2; ++i) {
    BuildScope scope(world);
    GameObject& container = world.CreateGameObject("StartPoint_Container");
    container.transform().setPosition({0, 0, 6.0f + 6.0f * static_cast<float>(i)});
    GameObject& door = Body("Door", {0, 1, 6.0f + 6.0f * static_cast<float>(i)}, {3, 3, 0.1f});
    door.transform().SetParent(&container.transform());
    door.setTag("Door");
    doors[i] = &container.AddComponent<ContainerDoors>();
    doors[i]->container = &door;
    if (i == 0) {
      hint = &world.CreateGameObject("OpenText");
      doors[i]->openText = hint;
    }
  }
  Frame();
  MarkLog();
  gm->OnShootDown();
  Frame();
  EXPECT_TRUE(gun->doorsOpen);
  EXPECT_TRUE(doors[0]->opened());
  EXPECT_TRUE(gm->startGame);
  EXPECT_TRUE(level->startTimer) << "the countdown runs";
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(LogCount("doors open game start"), 1);

  // The first door is out of the way now; the next door the gun hits stays shut.
  Run(1.5);
  gm->OnShootDown();
  Frame();
  EXPECT_FALSE(doors[1]->opened());
  EXPECT_EQ(LogCount("doors open game start"), 1);
}

// Each shot kicks the model back and muzzle-up and it springs home; shots faster than the
// spring stack up to a limit; the barrels spin up and wind down; no two flashes alike.
TEST_F(GunTest, AShotKicksTheModelBackAndUpAndItSpringsHome) {
  GameObject *model = nullptr, *flash = nullptr, *barrels = nullptr;
  {
    BuildScope scope(world);
    model = &world.CreateGameObject("Model", &gun->transform());
    model->transform().setLocalPosition({0.3f, -0.2f, 0.6f});
    flash = &world.CreateGameObject("Flash", &model->transform());
    barrels = &world.CreateGameObject("Barrels", &model->transform());
    gun->gunAnim = model;
    gun->muzzleFlash = flash;
    gun->barrelSpin = barrels;
    gun->recoilDistance = 0.05f;
    gun->recoilLift = 6;
  }
  Frame();
  const Vector3 rest = model->transform().localPosition();
  auto back = [&] { return rest.z - model->transform().localPosition().z; };
  // Muzzle up: the model's forward gains height.
  auto rise = [&] { return (model->transform().localRotation() * Vector3::forward()).y; };

  // The flash's turn each time it comes on.
  std::vector<Vector3> flashTurns;
  bool flashOn = false;
  auto watchFlash = [&] {
    if (flash->activeSelf() && !flashOn) flashTurns.push_back(flash->transform().localEulerAngles());
    flashOn = flash->activeSelf();
  };

  gm->OnShootDown();
  float most = 0, mostRise = 0;
  for (int i = 0; i < 12; ++i) {
    Frame();
    most = std::max(most, back());
    mostRise = std::max(mostRise, rise());
    watchFlash();
  }
  EXPECT_GT(most, 0.5f * gun->recoilDistance);
  EXPECT_LT(most, 1.5f * gun->recoilDistance);
  EXPECT_NEAR(mostRise, std::sin(gun->recoilLift * Mathf::Deg2Rad), 0.06f);
  EXPECT_GT(gun->barrelSpinSpeed(), 0);
  const Vector3 spun = barrels->transform().localEulerAngles();
  Run(0.6);
  EXPECT_NEAR(back(), 0, 1e-3f) << "home again";
  EXPECT_NEAR(rise(), 0, 1e-3f);
  EXPECT_NE(barrels->transform().localEulerAngles(), spun) << "still turning";
  Run(2);
  EXPECT_EQ(gun->barrelSpinSpeed(), 0) << "wound down between bursts";

  // Held down: a shot every third frame piles up, but never to more than twice one kick.
  float held = 0;
  for (int i = 0; i < 90; ++i) {
    if (i % 3 == 0) gm->OnShootDown();
    Frame();
    held = std::max(held, back());
    watchFlash();
  }
  EXPECT_GT(held, most);
  EXPECT_LT(held, 2 * gun->recoilDistance);
  ASSERT_GE(flashTurns.size(), 10u);
  for (size_t i = 1; i < flashTurns.size(); ++i)
    EXPECT_NE(flashTurns[i], flashTurns[i - 1]) << "each flash is turned its own way";
}

// Heavier hits kick harder, and a slow gun puts more into each shot than a fast one.
TEST(GunRecoil, HeavierAndSlowerGunsKickHarder) {
  struct Row {
    int damage;
    float fireRate;
  };
  // In rising order of kick: the shop's uzi, pistol, battle rifle, marksman, cannon.
  const Row rows[] = {{8, 0.1f}, {10, 0.3333f}, {22, 0.1667f}, {45, 0.3333f}, {90, 0.5f}};
  Gun::Recoil last{0, 0};
  for (const Row& r : rows) {
    const Gun::Recoil k = Gun::RecoilFor(r.damage, r.fireRate);
    EXPECT_GT(k.distance, last.distance) << r.damage;
    EXPECT_GE(k.lift, last.lift) << r.damage;
    EXPECT_LE(k.distance, 0.12f) << "it stays a kick, not a throw";
    EXPECT_LE(k.lift, 15);
    last = k;
  }
}

}  // namespace
}  // namespace kestrel::test
