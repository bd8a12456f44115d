#include "scenes/ingame_scene.h"

#include <iterator>
#include <string>
#include <vector>

#include "combat/gun_holder.h"
#include "level/game_manager.h"
#include "level/level_city.h"
#include "level/level_complete.h"
#include "level/level_data.h"
#include "level/level_fail.h"
#include "level/level_look.h"
#include "level/streets.h"
#include "level/vehicle_follow_camera.h"
#include "level/wall_clip_protection.h"
#include "level/world_bounds_guard.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "progress/shop_catalog.h"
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
  AddContainerBody(world, container, spec.number);
  BuildLevelStreets(go, spec);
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

// A gun drawn from no record (the guns file was refused): the models in turn, in grey.
ShopItem PlainGun(int index) {
  ShopItem g;
  g.name = "Gun";
  g.look.body = Color::Hex(0x3a3d42);
  g.look.accent = Color::Hex(0x6b7078);
  g.look.sizeA = 0.5f;
  g.look.sizeB = 0.7f;
  g.look.gunModel = static_cast<GunModel>(index % static_cast<int>(std::size(kGunModelNames)));
  return g;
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
  // The guns sit low at the right edge of the view, drawn after the world by a camera of their
  // own: wherever the aim turns they stay in view, and they never sink into a wall.
  GameObject& guns = world.CreateGameObject("PlayerGuns", &camera.transform());
  guns.transform().setLocalScale({0.4f, 0.4f, 0.4f});
  GameObject& gunCamera = world.CreateGameObject("GunCamera", &camera.transform());
  auto& gunView = gunCamera.AddComponent<Camera>();
  gunView.clearFlags = CameraClearFlags::Depth;
  gunView.depth = 1;
  gunView.cullingMask = 1u << GunHolder::kHeldGunLayer;
  gunView.fieldOfView = 50;
  gunView.nearClipPlane = 0.05f;
  gunView.farClipPlane = 5;
  if (auto* view = camera.GetComponent<Camera>()) view->cullingMask &= ~(1u << GunHolder::kHeldGunLayer);
  auto& holder = guns.AddComponent<GunHolder>();
  holder.viewCamera = &gunView;
  std::vector<ShopItem> gunItems;
  try {
    gunItems = ShopCatalog::Guns().items;
  } catch (const ContentError&) {
    // Reported when the guns are wired; the guns keep plain looks and default numbers.
  }
  if (gunItems.empty())
    for (int i = 0; i < kPlayerGunCount; ++i) gunItems.push_back(PlainGun(i));
  for (size_t i = 0; i < gunItems.size(); ++i) {
    GameObject& gun = world.CreateGameObject("Gun_" + std::to_string(i), &guns.transform());
    gun.SetActive(false);
    AddGunParts(gun, gunItems[i]);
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
  for (const char* control : {"Canvas/HUD/ShootButton", "Canvas/HUD/ReverseButton", "Canvas/HUD/BrakeButton"})
    if (GameObject* c = world.Find(control)) holder.keepAbove.emplace_back(c);
  AddDesktopControls(world, gm);
}

}  // namespace kestrel
