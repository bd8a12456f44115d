// Combat parts of the game scene. The level's builder makes the bodies, the HUD and the
// pages; this adds the gun, target, door, enemy-fire, aiming and hint components to them.
#include "scenes/ingame_combat.h"

#include <string>

#include "combat/camera_touch_movement_control.h"
#include "combat/container_doors.h"
#include "combat/enemy_gun.h"
#include "combat/gun.h"
#include "combat/hit_marker.h"
#include "combat/impact_effects.h"
#include "progress/gun_stats.h"
#include "combat/shootable_box.h"
#include "combat/soldier.h"
#include "combat/touch_region.h"
#include "combat/ui_input_handler.h"
#include "level/fpshud.h"
#include "models/gun_models.h"
#include "level/game_manager.h"
#include "level/help_manager.h"
#include "level/streets.h"
#include "menu/menu_icons.h"
#include "menu/ping_pong.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace kestrel::ingame {

namespace {

GameObject* FindDescendant(GameObject& root, const std::string& name) {
  for (Transform* c : root.transform().children()) {
    if (c->gameObject().name() == name) return &c->gameObject();
    if (GameObject* found = FindDescendant(c->gameObject(), name)) return found;
  }
  return nullptr;
}


constexpr int kIgnoreRaycastLayer = 2;
constexpr Vector3 kShoulder{1.1f, 0.2f, 0};  // metres: where the camera pivot settles on the rig
constexpr Color kInk = Color::Hex(0xf5f6fa);
constexpr Color kHintPanel = Color::Hex(0x14202e, 0.85f);
constexpr Vector2 kCenter{0.5f, 0.5f};

GameObject& Look(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, Color c, Vector3 at,
                 bool glow = false) {
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  go.transform().setLocalPosition(at);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = Material::Create(c);
  if (glow) r.material->emissionColor = c;
  return go;
}

// ---- UI helpers (screen canvas, 1280 x 720 reference units) ----

GameObject& UiNode(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.sizeDelta = size;
  rt.setAnchoredPosition(pos);
  return go;
}

// Decoration never takes a finger from the aiming area or the buttons.
Image& Paint(GameObject& go, Color c) {
  auto& img = go.AddComponent<Image>();
  img.color = c;
  img.raycastTarget = false;
  return img;
}

Text& Write(GameObject& go, const std::string& text, int size, Color c = kInk) {
  auto& t = go.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = TextAnchor::MiddleCenter;
  t.color = c;
  t.bold = true;
  t.raycastTarget = false;
  return t;
}

// The hint slot: above the crosshair and the message strip, below the task bar, away from
// the rider (under the crosshair) and the buttons (along the edges).
constexpr Vector2 kHintSlot{0, 150};
constexpr Vector2 kHintSize{560, 60};

GameObject& Hint(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                 const std::string& text) {
  GameObject& go = UiNode(parent, name, anchor, pos, size);
  Paint(go, kHintPanel).cornerRadius = UiBuild::kPanelRadius;
  Write(UiNode(go, "Text", kCenter, {0, 0}, size), text, 26);
  return go;
}

void BuildCrosshair(GameObject& hud) {
  GameObject& cross = UiNode(hud, "Crosshair", kCenter, {0, 0}, {48, 48});
  const Color c = Color::Hex(0xffffff, 0.9f);
  Paint(UiNode(cross, "Dot", kCenter, {0, 0}, {4, 4}), c);
  Paint(UiNode(cross, "Left", kCenter, {-15, 0}, {14, 3}), c);
  Paint(UiNode(cross, "Right", kCenter, {15, 0}, {14, 3}), c);
  Paint(UiNode(cross, "Up", kCenter, {0, 15}, {3, 14}), c);
  Paint(UiNode(cross, "Down", kCenter, {0, -15}, {3, 14}), c);
  // The hit marker: four diagonal ticks just outside the cross, hidden until a hit.
  GameObject& marker = UiNode(cross, "HitMarker", kCenter, {0, 0}, {48, 48});
  auto& hits = marker.AddComponent<HitMarker>();
  static constexpr const char* kTicks[] = {"TickUpRight", "TickUpLeft", "TickDownLeft", "TickDownRight"};
  for (size_t i = 0; i < 4; ++i) {
    GameObject& tick = UiNode(marker, kTicks[i], kCenter, {0, 0}, {10, 3});
    tick.transform().setLocalEulerAngles({0, 0, i % 2 == 0 ? 45.0f : -45.0f});
    hits.ticks[i] = &Paint(tick, Color::white());
    tick.SetActive(false);
  }
}

// The aiming area: the whole HUD behind its buttons, which sit above it and keep their presses.
void BuildAimArea(GameObject& hud) {
  GameObject& area = UiNode(hud, "AimArea", kCenter, {0, 0}, {0, 0});
  area.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  area.transform().SetSiblingIndex(0);
  auto& img = area.AddComponent<Image>();
  img.color = Color::Hex(0x000000, 0);
  area.AddComponent<TouchRegion>();
}

void BuildHelp(GameObject& hud, GameManager& gm) {
  GameObject* overlay = gm.helpImg.get();
  if (!overlay) return;
  // The overlay becomes a transparent layer over the screen that holds the separate hints.
  if (auto* rt = overlay->GetComponent<RectTransform>()) {
    rt->SetAnchors({0, 0}, {1, 1});
    rt->sizeDelta = {0, 0};
    rt->setAnchoredPosition({0, 0});
  }
  if (auto* img = overlay->GetComponent<Image>()) {
    img->color = Color::Hex(0x000000, 0);
    img->raycastTarget = false;
  }
  if (Transform* old = overlay->transform().Find("HelpText")) old->gameObject().SetActive(false);

  // Every hint takes the one hint slot in turn, so they never stack.
  GameObject& hand = Hint(*overlay, "HelpHand", kCenter, kHintSlot, kHintSize, "DRAG HERE TO AIM");
  GameObject& finger = UiNode(hand, "Finger", {1, 0.5f}, {-34, 0}, {44, 44});
  Paint(finger, Color::Hex(0xf7c948)).sprite = DragIcon();
  auto& pulse = finger.AddComponent<PingPong>();
  pulse.X = pulse.Y = 1.15f;
  pulse.time = 0.45f;
  GameObject& shootText = Hint(*overlay, "ShootText", kCenter, kHintSlot, kHintSize, "TAP FIRE TO SHOOT  >>");
  shootText.SetActive(false);
  GameObject& tilt = Hint(*overlay, "TiltImg", kCenter, kHintSlot, kHintSize, "TILT (A / D) TO STEER");
  tilt.SetActive(false);
  GameObject& police = Hint(*overlay, "ShootPoliceCarTxt", kCenter, kHintSlot, kHintSize, "SHOOT THE POLICE CAR");
  police.SetActive(false);

  auto& help = overlay->AddComponent<HelpManager>();
  if (Transform* shoot = hud.transform().Find("ShootButton")) help.shootButton = &shoot->gameObject();
  help.helpHand = &hand;
  help.shootText = &shootText;
  help.tiltImg = &tilt;
  help.shootPoliceCarTxt = &police;
  if (Transform* door = hud.transform().Find("OpenDoorText")) help.doorText = &door->gameObject();
}

// ---- world parts ----

GameObject& Flash(GameObject& parent, Vector3 at, float size) {
  GameObject& f = Look(parent, "MuzzleFlash", Mesh::Sphere(size, 8, 6), Color::Hex(0xffd35c), at, true);
  f.SetActive(false);
  return f;
}

void WireGun(GameObject& gun, int index, const std::vector<GunStats>& stats, GameObject& hitParticle) {
  auto& g = gun.AddComponent<Gun>();
  const GunStats s = stats.empty() ? GunStats{} : stats[static_cast<size_t>(index) % stats.size()];
  g.gunDamage = s.gunDamage;
  g.fireRate = s.fireRate;
  g.weaponRange = s.weaponRange;
  g.hitForce = s.hitForce;
  g.gunAnim = &gun;
  g.hitParticle = &hitParticle;
  const Gun::Recoil kick = Gun::RecoilFor(s.gunDamage, s.fireRate);
  g.recoilDistance = kick.distance;
  g.recoilLift = kick.lift;
  // The model's own flash, shell port and spinning barrels, where it has them.
  GameObject* flash = FindDescendant(gun, models::kFlashName);
  g.muzzleFlash = flash ? flash : &Flash(gun, {0, 0.03f, 0.8f}, 0.07f);
  g.barrelSpin = FindDescendant(gun, models::kSpinnerName);
  GameObject* port = FindDescendant(gun, models::kEjectName);
  const Vector3 shellAt = port ? gun.transform().InverseTransformPoint(port->transform().position()) : Vector3{0.06f, 0.06f, 0.05f};
  // The shell never takes a shot of its own gun.
  GameObject& shell = Look(gun, "BulletShell", Mesh::Cylinder(0.012f, 0.045f, 6), Color::Hex(0xd4a017), shellAt);
  shell.setLayer(kIgnoreRaycastLayer);
  auto& body = shell.AddComponent<Rigidbody>();
  body.setMass(1);
  body.setIsKinematic(true);
  shell.AddComponent<BoxCollider>().setSize({0.03f, 0.05f, 0.03f});
  shell.SetActive(false);
  g.bulletShell = &shell;
  auto& audio = gun.AddComponent<AudioSource>();
  audio.clip = AudioClip::Synth("gunShot");
  audio.playOnAwake = false;
}

void AddHealthBar(GameObject& target, float height) {
  GameObject& canvasObject = target.world().CreateGameObject("HealthBar_Canvas", &target.transform());
  canvasObject.transform().setLocalPosition({0, height, 0});
  canvasObject.transform().setLocalScale({0.01f, 0.01f, 0.01f});
  auto& rt = canvasObject.AddComponent<RectTransform>();
  rt.sizeDelta = {220, 30};
  canvasObject.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
  GameObject& bar = UiNode(canvasObject, "HealthBar", kCenter, {0, 0}, {220, 30});
  Paint(bar, Color::Hex(0x1b1b1b, 0.85f));
  GameObject& fill = UiNode(bar, "Fill", kCenter, {0, 0}, {210, 20});
  Image& img = Paint(fill, Color::Hex(0xe74c3c));
  img.type = ImageType::Filled;
  img.fillMethod = FillMethod::Horizontal;
  img.fillAmount = 1;
}

// The enemy's weapon: a body that turns to aim, a barrel lying along its forward axis, and
// the muzzle node at the barrel's end (the aim turns it too; its forward is the shot).
void AddEnemyGun(GameObject& target, Vector3 pivotAt, float barrel, Vector3 bodySize) {
  // On a car, the gun rides with the look that rests on the ground.
  Transform* look = target.transform().Find("Look");
  GameObject& turret = Look(look ? look->gameObject() : target, "Turret", Mesh::Box(bodySize), Color::Hex(0x2d3436), pivotAt);
  const float front = bodySize.z / 2;
  Look(turret, "Barrel", Mesh::Cylinder(0.035f, barrel, 8), Color::Hex(0x111111), {0, 0, front + barrel / 2})
      .transform()
      .setLocalEulerAngles({90, 0, 0});
  GameObject& muzzle = target.world().CreateGameObject("GunEndPoint", &turret.transform());
  muzzle.transform().setLocalPosition({0, 0, front + barrel});
  auto& gun = target.AddComponent<EnemyGun>();
  gun.topPivote = &turret;
  gun.gunEndPoint = &muzzle;
  gun.muzzleFlash = &Flash(muzzle, {0, 0, 0.1f}, 0.16f);
}

void WireTarget(GameObject& target, const TargetSpec& spec) {
  auto& box = target.AddComponent<ShootableBox>();
  box.currentHealth = static_cast<int>(spec.health);
  box.vehiclebehaviour = spec.counted ? ShootableBox::VehicleBehaviour::ai : ShootableBox::VehicleBehaviour::traffic;
  if (spec.kind == "soldier") {
    target.AddComponent<Soldier>();
    AddHealthBar(target, 2.2f);
    // A rifle in the soldier's hands, its muzzle 0.5 m ahead of the grip.
    AddEnemyGun(target, {0.3f, 1.25f, 0.2f}, 0.28f, {0.09f, 0.16f, 0.44f});
  } else if (spec.kind == "helicopter") {
    AddHealthBar(target, 2.6f);
  } else {
    AddHealthBar(target, 2.6f);
    // On its mount over the light bar, the muzzle 0.9 m ahead.
    if (spec.kind == "police_car") AddEnemyGun(target, {0, 2.05f, -0.2f}, 0.7f, {0.3f, 0.22f, 0.4f});
  }
}

void WireContainer(GameObject& container, GameObject* openText) {
  Transform* door = container.transform().Find("Door");
  if (!door) return;
  auto& doors = container.AddComponent<ContainerDoors>();
  doors.container = &door->gameObject();
  doors.openText = openText;
  // The target painted on the door's inner face, where the bike's rider looks.
  if (Transform* aim = door->Find("AimMarker")) doors.aimObj = &aim->gameObject();
}

}  // namespace

void AddCombat(World& world, GameManager& gm, const std::vector<LevelSpec>& levels) {
  GameObject* canvas = world.Find("Canvas");
  Transform* hudT = canvas ? canvas->transform().Find("HUD") : nullptr;
  if (!hudT) {
    LogError("InGame: no HUD to wire combat into");
    return;
  }
  GameObject& hud = hudT->gameObject();
  BuildAimArea(hud);
  BuildCrosshair(hud);
  GameObject& openText = Hint(hud, "OpenDoorText", kCenter, kHintSlot, kHintSize, "SHOOT THE DOOR TO START");
  // A small readout in the bottom left corner, below the riding controls.
  GameObject& fps = UiNode(hud, "FPSText", {0, 0}, {36, 10}, {64, 16});
  Paint(fps, Color::Hex(0xffffff, 0.45f));
  GameObject& fpsLabel = UiNode(fps, "Label", kCenter, {0, 0}, {64, 16});
  Write(fpsLabel, "", 12, Color::black());
  fpsLabel.AddComponent<FPSHUD>();
  fps.SetActive(FPSHUD::shown);
  hud.AddComponent<UIInputHandler>();
  BuildHelp(hud, gm);

  // Over the rider's right shoulder, so the crosshair is not on the rider's back.
  if (GameObject* pivot = world.Find("Pivot")) pivot->AddComponent<CameraTouchMovementControl>().targetPos = kShoulder;

  // The level's shared hit, blast and wreck effects (the guns and targets find it).
  world.CreateGameObject("ImpactEffects").AddComponent<ImpactEffects>().SetGround(StreetSurfaceHeight, kKerbTop);

  GameObject& hitParticle = world.CreateGameObject("HitParticle");
  auto& sparks = hitParticle.AddComponent<ParticleSystem>();
  sparks.startColor = Color::Hex(0xffe08a);
  sparks.startSize = 0.25f;
  sparks.startLifetime = 0.35f;
  sparks.startSpeed = 4;
  sparks.shapeAngle = 70;
  sparks.emissionRate = 120;
  sparks.duration = 0.12f;
  sparks.loop = false;
  sparks.gravityModifier = 0.5f;
  hitParticle.SetActive(false);
  std::vector<GunStats> stats;
  try {
    stats = GameGunStats();
  } catch (const ContentError& e) {
    LogError("InGame: gun stats refused, the guns keep their defaults: ", e.what());
  }
  for (size_t i = 0; i < gm.playerGuns.size(); ++i)
    if (GameObject* gun = gm.playerGuns[i].get()) WireGun(*gun, static_cast<int>(i), stats, hitParticle);

  for (size_t i = 0; i < levels.size() && i < gm.levels.size(); ++i) {
    GameObject* level = gm.levels[i].get();
    if (!level) continue;
    if (Transform* c = level->transform().Find("StartPoint_Container")) WireContainer(c->gameObject(), &openText);
    // Targets stand under "Targets" or ride the train; names are unique within a level.
    for (const TargetSpec& spec : levels[i].targets)
      if (GameObject* target = FindDescendant(*level, spec.name)) WireTarget(*target, spec);
  }
}

}  // namespace kestrel::ingame
