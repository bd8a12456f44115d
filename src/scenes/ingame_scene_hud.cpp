#include "level/game_manager.h"
#include "level/level_complete.h"
#include "level/level_fail.h"
#include "platform/core/world.h"
#include "scenes/ingame_scene_parts.h"

namespace kestrel::ingame {

namespace {
GameObject& Node(World& world, const char* name, GameObject& parent, bool shown = true) {
  GameObject& go = world.CreateGameObject(name, &parent.transform());
  go.SetActive(shown);
  return go;
}
}  // namespace

void BuildHud(World& world, GameManager& gm) {
  GameObject& canvas = world.CreateGameObject("Canvas");
  GameObject& hud = Node(world, "HUD", canvas);
  gm.playerHealth = &Node(world, "HealthBar", hud);
  gm.timeerText = &Node(world, "Timer", hud);
  gm.remainingTargets = &Node(world, "TargetCounter", hud);
  GameObject& bar = Node(world, "TaskBar", hud);
  bar.transform().setLocalPosition({0, 230, 0});
  gm.taskBar = &bar;
  gm.levelTaskDesc = &Node(world, "TaskText", bar);
  GameObject& strip = Node(world, "MessageStrip", hud, false);
  gm.extraTextStrip = &strip;
  gm.extraText = &Node(world, "MessageText", strip);
  Node(world, "ShootButton", hud);
  Node(world, "BrakeButton", hud);
  Node(world, "PauseButton", hud);
  gm.bikeControlUI = &Node(world, "RidingControls", hud);
  gm.bloodEffect = &Node(world, "BloodEffect", canvas, false);
  gm.helpImg = &Node(world, "HelpImg", canvas, false);
}

void BuildPages(World& world, GameManager& gm) {
  GameObject& canvas = *world.Find("Canvas");
  gm.PausePage = &Node(world, "PausePage", canvas, false);
  GameObject& offer = Node(world, "PreLevelFail", canvas, false);
  gm.preLevelFail = &offer;
  gm.preLfRotator = &Node(world, "Ring", offer);

  GameObject& complete = Node(world, "LevelComplete", canvas, false);
  auto& lc = complete.AddComponent<LevelComplete>();
  lc.totalCoinsText = &Node(world, "TotalCoins", complete);
  lc.levelRewardTxt = &Node(world, "LevelReward", complete);
  lc.copsKilledTxt = &Node(world, "CopsKilled", complete);
  lc.killedBonusTxt = &Node(world, "KilledBonus", complete);
  lc.totalScoreTxt = &Node(world, "TotalScore", complete);
  lc.doubleCoinsBtn = &Node(world, "DoubleCoinsButton", complete, false);
  gm.levelComplete = &complete;

  GameObject& fail = Node(world, "LevelFail", canvas, false);
  auto& lf = fail.AddComponent<LevelFail>();
  lf.totalCoinsText = &Node(world, "TotalCoins", fail);
  lf.levelRewardTxt = &Node(world, "LevelReward", fail);
  lf.copsKilledTxt = &Node(world, "CopsKilled", fail);
  lf.killedBonusTxt = &Node(world, "KilledBonus", fail);
  lf.totalScoreTxt = &Node(world, "TotalScore", fail);
  gm.levelFail = &fail;

  gm.loading = &Node(world, "Loading", canvas, false);
}

}  // namespace kestrel::ingame
