// The player's gun: one shot per request, pending requests while hidden, the door opening once.
#include "combat/container_doors.h"
#include "combat/gun.h"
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

}  // namespace
}  // namespace kestrel::test
