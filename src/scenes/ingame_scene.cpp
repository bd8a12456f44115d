#include "scenes/ingame_scene.h"

#include <string>

#include "level/game_manager.h"
#include "level/level_city.h"
#include "level/level_complete.h"
#include "level/level_data.h"
#include "level/level_fail.h"
#include "level/level_look.h"
#include "level/vehicle_follow_camera.h"
#include "level/wall_clip_protection.h"
#include "level/world_bounds_guard.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "progress/gun_stats.h"
#include "scenes/ingame_combat.h"
#include "scenes/ingame_desktop.h"
#include "scenes/ingame_scene_parts.h"
#include "scenes/ingame_vehicles.h"

namespace kestrel {

namespace {

using namespace ingame;

void PlacePose(GameObject& go, const Pose& p) {
  go.transform().setLocalPosition(p.position);
  go.transform().setLocalEulerAngles(p.eulerAngles);
}

GameObject& BuildLevel(World& world, Transform& parent, const LevelSpec& spec) {
  GameObject& go = world.CreateGameObject("Level_" + std::to_string(spec.number), &parent);
  go.SetActive(false);  // activated by the controller when chosen
  GameObject& start = world.CreateGameObject("StartPoint", &go.transform());
  PlacePose(start, spec.startPoint);
  GameObject& container = world.CreateGameObject("StartPoint_Container", &go.transform());
  PlacePose(container, spec.container);
  AddContainerBody(world, container);
  GameObject& targets = world.CreateGameObject("Targets", &go.transform());
  const LevelVehicles vehicles = BuildLevelVehicles(world, go, spec);
  auto& look = go.AddComponent<LevelLook>();
  look.look = spec.look;
  look.sun = world.Find("Sun");
  look.groundObject = world.Find("Environment/Ground");
  look.city = world.Find("Environment/City");
  // The level's own blocks, landmarks and edge exist only while it is the one being played.
  auto& city = go.AddComponent<LevelCity>();
  city.spec = spec;
  city.city = world.Find("Environment/City");
  auto& data = go.AddComponent<LevelData>();
  data.startPoint = &start;
  data.noOfTargets = spec.countedTargets();
  data.playerDamageAmount = spec.playerDamageAmount;
  data.aiShootDelay = spec.aiShootDelay;
  data.timeToReach = spec.timeToReach;
  data.levelTaskDescription = spec.task;
  data.enableAfterFewSecondsObjs = spec.lateCarsEnabled;
  data.firstCarEnableTime = spec.firstCarEnableTime;
  for (const TargetSpec& t : spec.targets) {
    GameObject& target = BuildLevelTarget(world, targets.transform(), t, vehicles);
    if (t.late) data.toBeEnabledList.emplace_back(&target);
  }
  return go;
}

}  // namespace

void BuildInGameScene(World& world) {
  std::vector<LevelSpec> levels;
  try {
    levels = GameLevels();
  } catch (const ContentError& e) {
    LogError("InGame: level content refused: ", e.what());
  }
  BuildInGameScene(world, levels);
}

void BuildInGameScene(World& world, const std::vector<LevelSpec>& levels) {
  BuildEnvironment(world);

  GameObject& managerObject = world.CreateGameObject("GameManager");
  auto& gm = managerObject.AddComponent<GameManager>();
  // Anything that gets past the edge walls or below the ground is put back in the world.
  managerObject.AddComponent<WorldBoundsGuard>().halfExtent = kGroundHalf;
  gm.playBgSound = AudioClip::Synth("levelMusic");

  GameObject& levelRoot = world.CreateGameObject("Levels");
  for (const LevelSpec& spec : levels) {
    gm.levels.emplace_back(&BuildLevel(world, levelRoot.transform(), spec));
    gm.levelReward.push_back(spec.reward);
  }

  // Camera rig: "Cameras" follows the bike, "Pivot" turns, the main camera sits behind it.
  GameObject& rig = world.CreateGameObject("Cameras");
  auto& follow = rig.AddComponent<VehicleFollowCamera>();
  GameObject& pivot = world.CreateGameObject("Pivot", &rig.transform());
  GameObject& camera = world.CreateGameObject("Main Camera", &pivot.transform());
  camera.setTag("MainCamera");
  AddCameraParts(camera);
  auto& guard = rig.AddComponent<WallClipProtection>();
  guard.pivot = &pivot;
  guard.cameraObject = &camera;
  camera.transform().setLocalPosition(guard.offset);
  gm.followCam = &follow;

  BuildPlayerBikes(world, gm);
  BuildRidingParts(world);
  // The guns sit in front of the camera, so they stay in view wherever the aim turns.
  GameObject& guns = world.CreateGameObject("PlayerGuns", &camera.transform());
  guns.transform().setLocalPosition({0.35f, -0.3f, 0.8f});
  int gunCount = kPlayerGunCount;
  try {
    gunCount = static_cast<int>(GameGunStats().size());
  } catch (const ContentError&) {
    // Reported when the guns are wired; the plain guns keep their defaults.
  }
  for (int i = 0; i < gunCount; ++i) {
    GameObject& gun = world.CreateGameObject("Gun_" + std::to_string(i), &guns.transform());
    gun.SetActive(false);
    AddGunParts(gun, i);
    gm.playerGuns.emplace_back(&gun);
  }

  GameObject& blast = world.CreateGameObject("AiCarBlastEff");
  blast.SetActive(false);
  AddExplosion(blast);
  gm.aiCarBlastEff = &blast;
  GameObject& heliBlast = world.CreateGameObject("HelicopterBlastEffect");
  heliBlast.SetActive(false);
  AddExplosion(heliBlast);
  gm.helicopterBlastEffect = &heliBlast;

  BuildHud(world, gm);
  BuildPages(world, gm);
  AddCombat(world, gm, levels);
  AddDesktopControls(world, gm);
}

}  // namespace kestrel
