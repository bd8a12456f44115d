#include "scenes/menu_scene.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "audio/audio_clip_manager.h"
#include "models/display_models.h"
#include "models/model_parts.h"
#include "models/stage_models.h"
#include "platform/ui/ui_build.h"
#include "menu/exit_pop_up.h"
#include "menu/level_selection.h"
#include "menu/loading_animation.h"
#include "menu/menu.h"
#include "menu/menu_camera.h"
#include "menu/level_strip.h"
#include "menu/menu_icons.h"
#include "menu/key_light.h"
#include "menu/menu_showcase.h"
#include "menu/page_handler.h"
#include "menu/ping_pong.h"
#include "menu/random_buttons_tween.h"
#include "menu/scale_me.h"
#include "menu/settings_hct.h"
#include "menu/stage_framing.h"
#include "menu/turntable.h"
#include "social/fb_like_handler.h"
#include "social/fb_share_handler.h"
#include "social/instagram_follow_handler.h"
#include "social/rate_btn_handler.h"
#include "social/social_btns_controller.h"
#include "social/twitter_follow_handler.h"
#include "social/youtube_subscribe_handler.h"
#include "config/service_settings.h"
#include "progress/shop_catalog.h"
#include "menu/upgrade.h"
#include "menu/upgrade_guns.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "playservices/show_ach_handler.h"
#include "playservices/show_lb_handler.h"
#include "scenes/menu_widgets.h"
#include "scenes/shop_page.h"

namespace kestrel {

namespace {

using namespace menu_ui;

// Where the two display sets stand in the world, far enough apart that each camera sees one.
const Vector3 kBikeStage{0, 0, 0};
const Vector3 kGunStage{60, 0, 0};

// Level buttons: pages of five across the 1280-unit canvas, each page placed so that the list
// offset level selection scrolls to for it shows its five buttons whole and centred.
constexpr int kLevelsPerPage = 5;
constexpr float kLevelTile = 220, kLevelSpacing = 250;
constexpr float kLevelMargin = (1280 - kLevelSpacing * (kLevelsPerPage - 1) - kLevelTile) / 2;
// One button per level of the game scene.
constexpr int kLevelCount = 15;
static_assert(kLevelCount <= kLevelsPerPage * static_cast<int>(LevelSelection::kPageX.size()));

// Centre of a level's button in the list, in canvas units from the screen's centre at rest.
float LevelButtonX(int index) {
  const int page = index / kLevelsPerPage, column = index % kLevelsPerPage;
  return kLevelMargin + kLevelTile / 2 + kLevelSpacing * static_cast<float>(column) -
         LevelSelection::kPageX[static_cast<size_t>(page)] - 640;
}

// ---- 3D display ----
// The turntable's top stands this high over the workshop floor, this wide.
constexpr float kTurntableHeight = 0.2f, kTurntableRadius = 1.7f;
// The gun plinth's top, and the gun's centre above the floor.
constexpr float kPlinthHeight = 0.95f, kGunHeight = 1.28f;
// Every gun shows as large as fits this long (x) and tall (y), side on.
constexpr Vector2 kGunBox{0.9f, 0.36f};

Camera& MakeCamera(GameObject& go, Color sky) {
  auto& cam = go.AddComponent<Camera>();
  cam.fieldOfView = 50;
  cam.backgroundColor = sky;
  return cam;
}

// Where the shown model may sit on each page, as margins from the screen's edges in canvas
// units: clear of the page's title, buttons and panels (menu_widgets / shop_page lay them out).
std::vector<StageSpot> PageSpots() {
  std::vector<StageSpot> spots(5);
  // Main page: left of the button column, under the title, over the service buttons.
  spots[static_cast<size_t>(PageHandler::pageTypeEnum::menu)] = {40, 390, 135, 205};
  // The shops: between the browse arrows, under the item's name, over the price and buy button.
  const StageSpot shop{460, 150, 245, 135};
  spots[static_cast<size_t>(PageHandler::pageTypeEnum::upgrade)] = shop;
  spots[static_cast<size_t>(PageHandler::pageTypeEnum::upgradeGuns)] = shop;
  return spots;
}

// The two display sets with their models and the cameras that look at them.
struct MenuDisplay {
  GameObject* bikeSet = nullptr;
  GameObject* gunSet = nullptr;
  GameObject* lights = nullptr;
  std::vector<Ref<GameObject>> bikeModels, gunModels;
  GameObject* showcase = nullptr;
  std::vector<Ref<GameObject>> showcaseModels;
  // What the framing keeps in view: the model inside each slot above.
  std::vector<Ref<GameObject>> bikeSubjects, gunSubjects;
  Camera* mainCam = nullptr;
  Camera* gunCam = nullptr;
  GameObject* gunCamGo = nullptr;
  MenuCamera* orbit = nullptr;
};

void BuildLightAndSound() {
  RenderSettings::Reset();
  // Indoors: a cool fill, and the far walls of the workshop sinking into its shadows.
  RenderSettings::ambientLight = Color(0.36f, 0.38f, 0.45f);
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color::Hex(0x1c2027);
  RenderSettings::fogStartDistance = 9;
  RenderSettings::fogEndDistance = 40;
  GameObject& sun = CreateGameObject("Directional Light");
  auto& key = sun.AddComponent<Light>();
  key.color = Color::Hex(0xfff0d8);
  key.intensity = 0.95f;
  sun.AddComponent<KeyLight>();

  GameObject& sound = CreateGameObject("AudioClipManager");
  auto& clips = sound.AddComponent<AudioClipManager>();
  clips.Sounds = {AudioClip::Synth("music"), AudioClip::Synth("click")};
}

// Moves a model so the middle of its outline sits on its slot's origin (the set's turning
// axis; `height` centres it up and down too), and returns it as the framing's subject.
Ref<GameObject> Centre(GameObject& model, bool height) {
  const Vector3 c = models::BoundsInParent(model).center();
  model.transform().setLocalPosition(model.transform().localPosition() - Vector3{c.x, height ? c.y : 0, c.z});
  return Ref<GameObject>(&model);
}

MenuDisplay BuildDisplaySets(const ShopCatalog& bikes, const ShopCatalog& guns) {
  MenuDisplay d;
  GameObject& garage = CreateGameObject("BikeStage");
  garage.transform().setPosition(kBikeStage);
  models::GarageLook(garage);
  d.lights = &models::TurntableBaseLook(garage, kTurntableRadius, kTurntableHeight);
  // Two parked bikes by the walls make it somebody's workshop; they stand well outside the
  // orbit so the bike on the turntable is the one in front, and dark ones, so the page titles
  // that pass over them stay readable.
  for (auto [index, pos, yaw] : {std::tuple{6, Vector3{-5.6f, 0, 7.3f}, 75.0f}, std::tuple{9, Vector3{7.2f, 0, -6.2f}, -35.0f}}) {
    GameObject& parked = BuildBikeModel(bikes.items[static_cast<size_t>(index)], &garage.transform());
    parked.setName("ParkedBike");
    parked.transform().setLocalPosition(pos);
    parked.transform().setLocalEulerAngles({0, yaw, 0});
    models::MakeStatic(parked);
  }

  // The bike shop's set and the main page's showcase share the turntable; one shows at a time.
  auto turningSet = [](const char* name) -> GameObject& {
    GameObject& set = CreateGameObject(name);
    set.transform().setPosition(kBikeStage + Vector3{0, kTurntableHeight, 0});
    set.AddComponent<Turntable>().degreesPerSecond = 14;
    models::TurntableTopLook(set, kTurntableRadius);
    return set;
  };
  GameObject& bikeSet = turningSet("BikesUpgrade_Set");
  d.bikeSet = &bikeSet;
  for (const ShopItem& b : bikes.items) {
    GameObject& slot = CreateGameObject(b.name, &bikeSet.transform());
    slot.transform().setLocalEulerAngles({0, 60, 0});
    d.bikeSubjects.push_back(Centre(BuildBikeModel(b, &slot.transform()), false));
    slot.SetActive(d.bikeModels.empty());
    d.bikeModels.emplace_back(&slot);
  }

  // The main page's turntable shows the bike the next level uses.
  GameObject& showcase = turningSet("MenuShowcase_Set");
  d.showcase = &showcase;
  for (const ShopItem& b : bikes.items) {
    GameObject& slot = CreateGameObject(b.name, &showcase.transform());
    slot.transform().setLocalEulerAngles({0, 60, 0});
    d.bikeSubjects.push_back(Centre(BuildBikeModel(b, &slot.transform()), false));
    d.showcaseModels.emplace_back(&slot);
  }
  showcase.SetActive(false);

  // The gun shop: an armoury corner, the gun over a plinth swinging to show both sides.
  GameObject& armoury = CreateGameObject("GunStage");
  armoury.transform().setPosition(kGunStage);
  models::ArmouryLook(armoury);
  models::GunPlinthLook(armoury, kPlinthHeight, 0);
  GameObject& gunSet = CreateGameObject("GunsUpgrade_Set");
  d.gunSet = &gunSet;
  gunSet.transform().setPosition(kGunStage + Vector3{0, kGunHeight, 0});
  auto& swing = gunSet.AddComponent<Turntable>();
  swing.degreesPerSecond = 24;
  swing.swingDegrees = 32;
  for (const ShopItem& g : guns.items) {
    GameObject& slot = CreateGameObject(g.name, &gunSet.transform());
    GameObject& model = BuildGunModel(g, &slot.transform());
    // Side on, muzzle to the right as the gun camera looks.
    model.transform().setLocalEulerAngles({0, 90, 0});
    // Every gun scaled to fill one box, so a pistol and a minigun fill the display alike and
    // the armoury behind stays put as the player browses.
    const Vector3 size = models::BoundsInParent(model).extents() * 2.0f;
    const float fit = std::min(kGunBox.x / std::max(size.x, 1e-3f), kGunBox.y / std::max(size.y, 1e-3f));
    model.transform().setLocalScale(Vector3::one() * fit);
    d.gunSubjects.push_back(Centre(model, true));
    // A post from the plinth up to the gun's underside, turning with it: under the middle of
    // the gun where it has a body to rest on, else the nearest place along it that has one.
    float postX = 0, under = models::BoundsInParent(model).min.y;
    for (float step : {0.0f, 0.04f, -0.04f, 0.08f, -0.08f, 0.12f, -0.12f, 0.16f, -0.16f}) {
      if (const auto hit = models::LowestSurfaceOnLine(model, step, 0)) {
        postX = step;
        under = *hit;
        break;
      }
    }
    const float post = std::max(0.05f, under + kGunHeight - kPlinthHeight);
    models::Part(slot, "Post", Mesh::Cylinder(0.028f, post, 8), 0x9aa0a8, {postX, under - post * 0.5f, 0});
    models::Part(slot, "Cradle", Mesh::Box({0.16f, 0.03f, 0.07f}), 0x30343a, {postX, under - 0.015f, 0});
    slot.SetActive(d.gunModels.empty());
    d.gunModels.emplace_back(&slot);
  }
  return d;
}

void BuildCameras(MenuDisplay& d, Ref<Canvas> canvas) {
  GameObject& target = CreateGameObject("CameraTarget");
  target.transform().setPosition(kBikeStage + Vector3{0, kTurntableHeight + 0.6f, 0});
  GameObject& rig = CreateGameObject("CameraRig");
  rig.transform().setPosition(target.transform().position());
  GameObject& mainCamGo = CreateGameObject("Main Camera", &rig.transform());
  mainCamGo.setTag("MainCamera");
  mainCamGo.transform().setLocalPosition({0, 1.5f, -5.4f});
  mainCamGo.transform().LookAt(target.transform().position());
  d.mainCam = &MakeCamera(mainCamGo, Color::Hex(0x1c2027));
  auto& orbit = mainCamGo.AddComponent<MenuCamera>();
  d.orbit = &orbit;
  orbit.target = &target;
  orbit._tempRig = &rig;
  orbit._rotateAround = true;
  orbit.startCameraDis = 5.4f;
  auto& framing = mainCamGo.AddComponent<StageFraming>();
  framing.subjects = d.bikeSubjects;
  framing.spots = PageSpots();
  framing.canvas = canvas;

  // No point lights on either display: each would be shaded on every pixel of the merged
  // room behind the model, which quadruples the menu's frame on software GL. The key light
  // and the glowing trims do the work.
  GameObject& gunCamGo = CreateGameObject("GunUpgradeCam");
  gunCamGo.transform().setPosition(kGunStage + Vector3{0, kGunHeight + 0.35f, -2.6f});
  gunCamGo.transform().LookAt(kGunStage + Vector3{0, kGunHeight, 0});
  d.gunCam = &MakeCamera(gunCamGo, Color::Hex(0x15191b));
  d.gunCamGo = &gunCamGo;
  auto& gunFraming = gunCamGo.AddComponent<StageFraming>();
  gunFraming.subjects = d.gunSubjects;
  gunFraming.spots = PageSpots();
  gunFraming.canvas = canvas;
}

// One channel button at a time, bottom right, under the page buttons; rewards from services.json.
void BuildSocialPanel(GameObject& menuPage) {
  GameObject& panel = Node("SocialBtns", &menuPage.transform(), {1, 0}, {-210, 80}, {300, 72});
  auto& social = panel.AddComponent<SocialBtnsController>();
  ServiceSettings::ApplyGame(social);
  Ref<SocialBtnsController> sc(&social);
  struct Channel {
    const char* name;
    const char* caption;
    Color c;
    void (SocialBtnsController::*click)();
    Ref<GameObject> SocialBtnsController::*btn;
    Ref<Text> SocialBtnsController::*coins;
  };
  const Channel channels[] = {
      {"FacebookBtn", "LIKE US", Color::Hex(0x3b5998), &SocialBtnsController::FacebookBtnClick,
       &SocialBtnsController::FacebookBtn, &SocialBtnsController::FBCoinsTxt},
      {"YoutubeBtn", "SUBSCRIBE", Color::Hex(0xc4302b), &SocialBtnsController::YoutubeBtnClick,
       &SocialBtnsController::YoutubeBtn, &SocialBtnsController::YoutubeCoinsTxt},
      {"TwitterBtn", "FOLLOW US", Color::Hex(0x1d9bf0), &SocialBtnsController::TwitterBtnClick,
       &SocialBtnsController::TwitterBtn, &SocialBtnsController::TwitterCoinsTxt},
      {"InstagramBtn", "FOLLOW US", Color::Hex(0xc13584), &SocialBtnsController::InstagramBtnClick,
       &SocialBtnsController::InstagramBtn, &SocialBtnsController::InstagramCoinsTxt}};
  for (const Channel& c : channels) {
    auto click = c.click;
    GameObject& b = MakeButton(c.name, &panel.transform(), {0.5f, 0.5f}, {0, 0}, {300, 72}, c.c, "", 0, [sc, click] {
      if (SocialBtnsController* s = sc.get()) (s->*click)();
    });
    Label("Caption", &b.transform(), {0, 0.5f}, {95, 0}, {170, 60}, c.caption, 24, TextAnchor::MiddleCenter, kText, true);
    Image& coin = AddImage(Node("Coin", &b.transform(), {1, 0.5f}, {-95, 0}, {36, 36}), Color(1, 1, 1, 1), CoinIcon());
    coin.raycastTarget = false;
    social.*c.btn = &b;
    social.*c.coins = &Label("Coins", &b.transform(), {1, 0.5f}, {-40, 0}, {70, 50}, "", 24, TextAnchor::MiddleCenter, kCoin, true);
  }
}

void BuildMainMenuPage(GameObject& menuPage, Ref<PageHandler> h) {
  auto& menu = menuPage.AddComponent<Menu>();
  Label("Title", &menuPage.transform(), {0, 1}, {330, -110}, {600, 110}, "KESTREL", 84, TextAnchor::MiddleLeft, kText, true);
  Label("Subtitle", &menuPage.transform(), {0, 1}, {330, -180}, {600, 40}, "BIKE  SHOOTER", 28, TextAnchor::MiddleLeft,
        kAccent, true);
  menu.totalCoinsText = CoinBar(&menuPage.transform());
  GameObject& column = Node("Buttons", &menuPage.transform(), {1, 0.5f}, {-210, -40}, {320, 420});
  auto& pop = column.AddComponent<ScaleMe>();
  struct Entry {
    const char* name;
    const char* caption;
    Color c;
    void (PageHandler::*op)();
  };
  const Entry entries[] = {{"PlayBtn", "PLAY", kAccent, &PageHandler::Open_LevelSelection},
                           {"BikesBtn", "BIKES", kBlue, &PageHandler::Open_Upgrade},
                           {"GunsBtn", "GUNS", kBlue, &PageHandler::Open_UpgradeGuns},
                           {"SettingsBtn", "SETTINGS", kGrey, &PageHandler::Open_Settings}};
  float y = 150;
  for (const Entry& e : entries) {
    GameObject& b = MakeButton(e.name, &column.transform(), {0.5f, 0.5f}, {0, y}, {300, 84}, e.c, e.caption, 32, Call(h, e.op));
    pop.buttons.emplace_back(&b);
    y -= 100;
  }
  // The game service's screens, along the bottom left, apart from the page buttons.
  GameObject& serviceRow = Node("ServiceButtons", &menuPage.transform(), {0, 0}, {330, 80}, {600, 80});
  MakeButton("LeaderboardBtn", &serviceRow.transform(), {0, 0.5f}, {140, 0}, {270, 72}, kGreen, "LEADERBOARD", 24, {})
      .AddComponent<ShowLBHandler>();
  MakeButton("AchievementsBtn", &serviceRow.transform(), {0, 0.5f}, {430, 0}, {270, 72}, kGreen, "ACHIEVEMENTS", 24, {})
      .AddComponent<ShowAchHandler>();
  BuildSocialPanel(menuPage);
  GameObject& playBtn = *pop.buttons.front().get();
  playBtn.AddComponent<PingPong>().X = 1.06f;
  playBtn.GetComponent<PingPong>()->Y = 1.06f;
  playBtn.GetComponent<PingPong>()->time = 0.6f;
  playBtn.GetComponent<PingPong>()->startAfter = 1.5f;
}

void BuildBikeShop(GameObject& upgradePage, const ShopCatalog& bikes, const MenuDisplay& d, Ref<PageHandler> h) {
  auto& upgrade = upgradePage.AddComponent<Upgrade>();
  Ref<Upgrade> u(&upgrade);
  BuildShopPage(upgradePage,
                {"BIKES", {"SPEED", "GRIP"}, Call(u, &Upgrade::NextClick), Call(u, &Upgrade::PreviousClick),
                 Call(u, &Upgrade::BuyButtonClick), Call(u, &Upgrade::SelectClick), Call(u, &Upgrade::ShareClick)},
                upgrade.View(), bikes, d.bikeModels, h);
  upgrade.lights = d.lights;
}

void BuildGunShop(GameObject& gunsPage, const ShopCatalog& guns, const MenuDisplay& d, Ref<PageHandler> h) {
  auto& upgradeGuns = gunsPage.AddComponent<UpgradeGuns>();
  Ref<UpgradeGuns> u(&upgradeGuns);
  BuildShopPage(gunsPage,
                {"GUNS", {"FIRE RATE", "DAMAGE"}, Call(u, &UpgradeGuns::NextClick), Call(u, &UpgradeGuns::PreviousClick),
                 Call(u, &UpgradeGuns::BuyButtonClick), Call(u, &UpgradeGuns::SelectClick), Call(u, &UpgradeGuns::ShareClick)},
                upgradeGuns.View(), guns, d.gunModels, h);
  upgradeGuns.upgradeGunCam = d.gunCamGo;
}

LevelSelection& BuildLevelSelectionPage(GameObject& levelPage, Ref<PageHandler> h) {
  auto& levelSelection = levelPage.AddComponent<LevelSelection>();
  Transform* t = &levelPage.transform();
  AddImage(levelPage, Color::Hex(0x0d1622, 0.55f));
  Label("Title", t, {0.5f, 1}, {0, -48}, {600, 60}, "SELECT LEVEL", 40, TextAnchor::MiddleCenter, kText, true);
  MakeButton("BackBtn", t, {0, 1}, {90, -48}, {140, 60}, kGrey, "BACK", 24, Call(h, &PageHandler::Open_Menu));
  levelSelection.totalCoinText = CoinBar(t);
  // Local x 0 at rest, as the list offsets expect; the strip starts at the left edge.
  GameObject& content = Node("Content", t, {0.5f, 0.5f}, {0, 0}, {100, 260});
  levelSelection.content = &content;
  Ref<LevelSelection> ls(&levelSelection);
  for (int i = 0; i < kLevelCount; ++i) {
    int level = i + 1;
    GameObject& b = MakeButton("Level" + std::to_string(level), &content.transform(), {0.5f, 0.5f},
                               {LevelButtonX(i), 0}, {kLevelTile, kLevelTile}, kBlue,
                               "", 0, [ls, level] {
                                 if (LevelSelection* p = ls.get()) p->SelectLevel(level);
                               });
    b.GetComponent<Button>()->interactable = false;
    // The face is child 0 and the lock child 1, as level selection expects: a lighter band
    // across the top carries the caption, the number fills the rest.
    Transform* face = &FullNode("Face", &b.transform()).transform();
    AddImage(Node("Band", face, {0.5f, 1}, {0, -24}, {kLevelTile, 48}), Color::Hex(0xffffff, 0.14f)).raycastTarget =
        false;
    Label("Caption", face, {0.5f, 1}, {0, -24}, {kLevelTile, 48}, "LEVEL", 20, TextAnchor::MiddleCenter, kText, true);
    Label("Number", face, {0.5f, 0.5f}, {0, -20}, {kLevelTile, 150}, std::to_string(level), 80,
          TextAnchor::MiddleCenter, kText, true);
    GameObject& lock = FullNode("Lock", &b.transform());
    AddImage(lock, Color::Hex(0x0b0f14, 0.72f)).raycastTarget = false;
    AddImage(Node("Padlock", &lock.transform(), {0.5f, 0.5f}, {0, 0}, {90, 90}), Color::Hex(0xd9dee6), LockIcon())
        .raycastTarget = false;
    levelSelection.levels.emplace_back(b.GetComponent<Image>());
  }
  // Drag the strip, or page through it five levels at a time.
  auto& strip = levelPage.AddComponent<LevelStrip>();
  strip.content = &content;
  strip.pageX.assign(LevelSelection::kPageX.begin(), LevelSelection::kPageX.end());
  Ref<LevelStrip> s(&strip);
  GameObject& previous = MakeButton("PreviousPageBtn", t, {0.5f, 0}, {-90, 110}, {120, 70}, kPanelLight, "", 40,
                                    Call(s, &LevelStrip::PreviousPage));
  GameObject& next = MakeButton("NextPageBtn", t, {0.5f, 0}, {90, 110}, {120, 70}, kPanelLight, "", 40,
                                Call(s, &LevelStrip::NextPage));
  ButtonIcon(previous, ChevronIcon(false), 44);
  ButtonIcon(next, ChevronIcon(true), 44);
  strip.previousBtn = &previous;
  strip.nextBtn = &next;
  return levelSelection;
}

void BuildSettingsPage(GameObject& settingsPage, Ref<PageHandler> h) {
  auto& settings = settingsPage.AddComponent<SettingsHCT>();
  Transform* t = &settingsPage.transform();
  Image& box = Panel("Panel", t, {0.5f, 0.5f}, {0, -20}, {560, 540}, kPopUp);
  box.cornerRadius = UiBuild::kPanelRadius;
  Label("Title", &box.transform(), {0.5f, 1}, {0, -50}, {400, 60}, "SETTINGS", 38, TextAnchor::MiddleCenter, kText, true);
  settings.coinsText = CoinBar(t);
  Ref<SettingsHCT> sh(&settings);
  Label("SoundLabel", &box.transform(), {0.5f, 0.5f}, {-90, 110}, {200, 50}, "SOUND", 28, TextAnchor::MiddleLeft, kText, true);
  GameObject& soundBtn = MakeButton("SoundBtn", &box.transform(), {0.5f, 0.5f}, {110, 110}, {96, 96}, kGreen, "", 0,
                                    Call(sh, &SettingsHCT::CheckSound));
  Image& icon = AddImage(Node("Icon", &soundBtn.transform(), {0.5f, 0.5f}, {0, 0}, {72, 72}), kText, SpeakerIcon(true));
  icon.raycastTarget = false;
  settings.soundBtn = &icon;
  settings.soundOn = SpeakerIcon(true);
  settings.soundOff = SpeakerIcon(false);
  MakeButton("MoreGamesBtn", &box.transform(), {0.5f, 0.5f}, {0, 0}, {360, 70}, kBlue, "MORE GAMES", 26,
             Call(sh, &SettingsHCT::MoreGames));
  // Its handler binds the click, and keeps the button off once the game is rated.
  GameObject& rate = MakeButton("RateBtn", &box.transform(), {0.5f, 0.5f}, {0, -85}, {360, 70}, kAccent, "RATE US", 26, {});
  rate.AddComponent<RateBtnHandler>();
  settings.rateBtn = &rate;
  MakeButton("ShareBtn", &box.transform(), {0.5f, 0.5f}, {0, -166}, {300, 54}, kBlue, "SHARE THE GAME", 26, {})
      .AddComponent<FBShareHandler>();
  // The maker's four channels, one tap each (the main page's panel offers them one at a time).
  GameObject& follow = Node("FollowBtns", &box.transform(), {0.5f, 0.5f}, {0, -232}, {520, 44});
  struct Channel {
    const char* name;
    const char* caption;
    Color c;
    void (*attach)(GameObject&);
  };
  const Channel channels[] = {
      {"FBLikeBtn", "FACEBOOK", Color::Hex(0x3b5998), [](GameObject& b) { b.AddComponent<FBLikeHandler>(); }},
      {"YoutubeBtn", "YOUTUBE", Color::Hex(0xc4302b), [](GameObject& b) { b.AddComponent<YoutubeSubscribeHandler>(); }},
      {"TwitterBtn", "TWITTER", Color::Hex(0x1d9bf0), [](GameObject& b) { b.AddComponent<TwitterFollowHandler>(); }},
      {"InstagramBtn", "INSTAGRAM", Color::Hex(0xc13584), [](GameObject& b) { b.AddComponent<InstagramFollowHandler>(); }}};
  float x = -195;
  for (const Channel& c : channels) {
    c.attach(MakeButton(c.name, &follow.transform(), {0.5f, 0.5f}, {x, 0}, {122, 44}, c.c, c.caption, 16, {}));
    x += 130;
  }
  auto& pulse = box.gameObject().AddComponent<RandomButtonsTween>();
  pulse.buttons = {Ref<GameObject>(&box.transform().Find("MoreGamesBtn")->gameObject()), Ref<GameObject>(&rate)};
  MakeButton("CloseBtn", &box.transform(), {1, 1}, {-40, -40}, {56, 56}, kGrey, "X", 26, Call(h, &PageHandler::Close_Settings));
}

GameObject& BuildLoadingPage(Transform* canvas) {
  GameObject& loadingPage = FullNode("LoadingPage", canvas);
  AddImage(loadingPage, Color::Hex(0x0d1622));
  auto& anim = loadingPage.AddComponent<LoadingAnimation>();
  GameObject& spinner = Node("Spinner", &loadingPage.transform(), {0.5f, 0.5f}, {0, 40}, {120, 120});
  AddImage(spinner, kAccent, SpinnerIcon());
  anim.rotator = &spinner;
  anim.LoadingText = &Label("LoadingText", &loadingPage.transform(), {0.5f, 0.5f}, {0, -70}, {300, 50}, "Loading", 32,
                            TextAnchor::MiddleLeft, kText, true);
  anim.LoadingText->gameObject().GetComponent<RectTransform>()->setAnchoredPosition({60, -70});
  loadingPage.SetActive(false);
  return loadingPage;
}

void BuildExitPopUp(Transform* canvas) {
  GameObject& exitGo = FullNode("ExitPopUp", canvas);
  auto& exit = exitGo.AddComponent<ExitPopUp>();
  GameObject& root = FullNode("ExitInNoNet", &exitGo.transform());
  AddImage(root, Color::Hex(0x000000, 0.55f));
  Image& panel = Panel("PopUp", &root.transform(), {0.5f, 0.5f}, {0, 0}, {520, 300}, kPopUp);
  panel.cornerRadius = UiBuild::kPanelRadius;
  Label("Question", &panel.transform(), {0.5f, 0.5f}, {0, 60}, {460, 80}, "Do you want to leave the game?", 28,
        TextAnchor::MiddleCenter, kText, true);
  Ref<ExitPopUp> e(&exit);
  exit.YesBtn = &MakeButton("YesBtn", &panel.transform(), {0.5f, 0.5f}, {-110, -70}, {180, 70}, kAccent, "YES", 28,
                            Call(e, &ExitPopUp::YesClick));
  exit.NoBtn = &MakeButton("NoBtn", &panel.transform(), {0.5f, 0.5f}, {110, -70}, {180, 70}, kGrey, "NO", 28,
                           Call(e, &ExitPopUp::NoClick));
  exit.ExitInNoNet = &root;
  exit.PopUp = &panel.gameObject();
}

}  // namespace

void BuildMenuScene(World& world) {
  BuildScope scope(world);
  const ShopCatalog bikes = ShopCatalog::Bikes();
  const ShopCatalog guns = ShopCatalog::Guns();

  BuildLightAndSound();
  MenuDisplay display = BuildDisplaySets(bikes, guns);

  GameObject& canvasGo = CreateGameObject("Canvas");
  canvasGo.AddComponent<RectTransform>();
  Ref<Canvas> screenCanvas(&canvasGo.AddComponent<Canvas>());
  Transform* canvas = &canvasGo.transform();
  BuildCameras(display, screenCanvas);

  GameObject& handlerGo = CreateGameObject("PageHandler");
  auto& handler = handlerGo.AddComponent<PageHandler>();
  Ref<PageHandler> h(&handler);

  GameObject& menuPage = FullNode("MenuPage", canvas);
  BuildMainMenuPage(menuPage, h);
  auto& showcase = menuPage.AddComponent<MenuShowcase>();
  showcase.root = display.showcase;
  showcase.models = display.showcaseModels;
  GameObject& upgradePage = FullNode("UpgradePage", canvas);
  BuildBikeShop(upgradePage, bikes, display, h);
  GameObject& gunsPage = FullNode("UpgradeGunsPage", canvas);
  BuildGunShop(gunsPage, guns, display, h);
  GameObject& levelPage = FullNode("LevelSelectionPage", canvas);
  LevelSelection& levelSelection = BuildLevelSelectionPage(levelPage, h);
  GameObject& settingsPage = FullNode("SettingsPage", canvas);
  BuildSettingsPage(settingsPage, h);
  // Loading page above the pages, the exit pop-up above everything.
  levelSelection.loadingPage = &BuildLoadingPage(canvas);
  BuildExitPopUp(canvas);

  // The opening fade from half-dark, over everything and letting presses through.
  Image& fade = AddImage(FullNode("Fade", canvas), Color::Hex(0x000000, 0.5f));
  fade.raycastTarget = false;
  display.orbit->fadeOverlay = &fade;

  for (GameObject* p : {&menuPage, &upgradePage, &gunsPage, &levelPage, &settingsPage}) p->SetActive(false);
  display.bikeSet->SetActive(false);
  display.gunSet->SetActive(false);
  handler.menuPage = &menuPage;
  handler.upgradePage = &upgradePage;
  handler.upgradeGunsPage = &gunsPage;
  handler.levelSelectionPage = &levelPage;
  handler.settingsPages = &settingsPage;
  handler.bikesUpgrade_Set = display.bikeSet;
  handler.gunsUpgrade_Set = display.gunSet;
  handler.mainCam = display.mainCam;
  handler.gunUpgradeCam = display.gunCam;
}

}  // namespace kestrel
