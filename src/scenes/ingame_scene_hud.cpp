// The game scene's HUD and pages on one screen canvas (1280 x 720 reference units):
// health bar, countdown, target counter, task bar, message strip, shoot, brake and pause
// buttons, the riding controls, and the pause, continue-offer and result pages.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "level/game_manager.h"
#include "level/level_complete.h"
#include "level/level_fail.h"
#include "platform/core/world.h"
#include "level/cross_fade.h"
#include "platform/render/texture.h"
#include "menu/menu_icons.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_build.h"
#include "platform/ui/text.h"
#include "vehicles/bike_camera.h"
#include "vehicles/reverse_pedal.h"
#include "scenes/ingame_scene_parts.h"

namespace kestrel::ingame {

namespace {

// Anchor points of the screen.
constexpr Vector2 kCenter{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1};
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kTopRight{1, 1};
constexpr Vector2 kBottomLeft{0, 0};
constexpr Vector2 kBottomRight{1, 0};

constexpr Color kPanel = Color::Hex(0x14202e, 0.88f);
// The pages' panels hide what lies under them: the HUD's banners must not show through.
constexpr Color kPagePanel = Color::Hex(0x14202e);
constexpr Color kInk = Color::Hex(0xf5f6fa);
constexpr Color kGold = Color::Hex(0xf7c948);

GameObject& Node(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                 bool shown = true) {
  GameObject& go = parent.world().CreateGameObject(name, &parent.transform());
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.sizeDelta = size;
  rt.setAnchoredPosition(pos);
  go.SetActive(shown);
  return go;
}

// Stretches over the whole parent.
GameObject& Cover(GameObject& parent, const std::string& name, bool shown = true) {
  GameObject& go = Node(parent, name, kCenter, {0, 0}, {0, 0}, shown);
  go.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  return go;
}

Image& Fill(GameObject& go, Color c) {
  auto& img = go.AddComponent<Image>();
  img.color = c;
  return img;
}

GameObject& Panel(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                  bool shown = true) {
  GameObject& go = Node(parent, name, anchor, pos, size, shown);
  Fill(go, c).cornerRadius = UiBuild::kPanelRadius;
  return go;
}

GameObject& Label(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                  const std::string& text, int fontSize, TextAnchor align = TextAnchor::MiddleCenter,
                  Color c = kInk) {
  GameObject& go = Node(parent, name, anchor, pos, size);
  auto& t = go.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = align;
  t.color = c;
  t.bold = fontSize >= 28;
  t.raycastTarget = false;
  return go;
}

Button& MakeButton(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                   const std::string& caption, int fontSize = 26) {
  GameObject& go = Panel(parent, name, anchor, pos, size, c);
  go.GetComponent<Image>()->cornerRadius = UiBuild::kButtonRadius;
  Label(go, "Caption", kCenter, {0, 0}, size, caption, fontSize);
  return go.AddComponent<Button>();
}

// A picture in the middle of a button; touches pass through it to the button.
Button& WithIcon(Button& button, Sprite icon, float size) {
  Image& img = Fill(Node(button.gameObject(), "Icon", kCenter, {0, 0}, {size, size}), kInk);
  img.sprite = std::move(icon);
  img.raycastTarget = false;
  return button;
}

// Red at the screen's edges fading to almost clear in the middle, where the player aims.
Sprite HurtVignette() {
  constexpr int kSize = 64;
  std::vector<uint8_t> px(static_cast<size_t>(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = Mathf::Clamp01((std::sqrt(u * u + v * v) - 0.35f) / 0.75f);
      const float a = 0.12f + 0.88f * r * r * (3 - 2 * r);
      uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255);
    }
  return Sprite::Whole(Texture::FromPixels(kSize, kSize, std::move(px)));
}

// A figure row of a result page: caption on the left, value label on the right. The values'
// texts carry a leading or a trailing space; the column lines up on the digits.
GameObject& Row(GameObject& page, const char* name, const char* caption, float y) {
  Label(page, std::string(name) + "Caption", kCenter, {-120, y}, {300, 40}, caption, 24, TextAnchor::MiddleLeft);
  GameObject& value = Label(page, name, kCenter, {150, y}, {220, 40}, "", 28, TextAnchor::MiddleRight, kGold);
  value.GetComponent<Text>()->trimSpaces = true;
  return value;
}

// Result page rows, top to bottom, and the panel they sit on (620 x 560, centred).
constexpr float kRowY[] = {140, 90, 40, -10, -60};
constexpr Vector2 kResultPanel{620, 560};

GameObject& ResultPage(GameObject& canvas, const char* name, const char* title, Color titleColor) {
  GameObject& page = Cover(canvas, name, false);
  Fill(page, Color::Hex(0x000000, 0.55f));
  Panel(page, "Panel", kCenter, {0, 0}, kResultPanel, kPagePanel);
  Label(page, "Title", kCenter, {0, 215}, {600, 60}, title, 44, TextAnchor::MiddleCenter, titleColor);
  return page;
}

}  // namespace

void BuildHud(World& world, GameManager& gm) {
  GameObject& canvas = world.CreateGameObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  // The hurt flash comes first on the canvas, so the HUD is drawn over it and stays readable.
  GameObject& blood = Cover(canvas, "BloodEffect", false);
  Image& bloodImage = Fill(blood, Color::Hex(0xb00000));
  bloodImage.sprite = HurtVignette();
  bloodImage.raycastTarget = false;
  // The fader takes the picture's opacity between 0 and 1; the group caps the flash.
  blood.AddComponent<CanvasGroup>().alpha = 0.6f;
  blood.GetComponent<CanvasGroup>()->blocksRaycasts = false;
  blood.AddComponent<CrossFade>().duration = 0.4f;
  gm.bloodEffect = &blood;
  GameObject& hud = Cover(canvas, "HUD");

  GameObject& health = Panel(hud, "HealthBar", kTopLeft, {190, -42}, {300, 30}, Color::Hex(0x1b1b1b, 0.8f));
  health.GetComponent<Image>()->cornerRadius = 6;  // the square fill's corners stay inside
  Label(health, "Caption", kCenter, {-185, 0}, {60, 30}, "HP", 22, TextAnchor::MiddleRight);
  GameObject& healthFill = Node(health, "HealthFill", kCenter, {0, 0}, {292, 22});
  Image& hp = Fill(healthFill, Color::Hex(0x2ecc71));
  hp.type = ImageType::Filled;
  hp.fillMethod = FillMethod::Horizontal;
  hp.fillAmount = 1;
  gm.playerHealth = &healthFill;

  // The gear of a bike with manual gears (N, R or the number); empty with automatic gears.
  GameObject& gear = Label(hud, "GearText", kTopLeft, {70, -92}, {100, 44}, "", 36, TextAnchor::MiddleLeft);
  if (BikeCamera* bikeCamera = world.FindObjectOfType<BikeCamera>()) bikeCamera->BikeUI.GearText = gear.GetComponent<Text>();

  GameObject& timer = Panel(hud, "TimerPanel", kTop, {0, -42}, {170, 58}, kPanel);
  gm.timeerText = &Label(timer, "Timer", kCenter, {0, 0}, {170, 58}, "--:--", 40);

  GameObject& counter = Panel(hud, "TargetPanel", kTopRight, {-220, -42}, {190, 58}, kPanel);
  Label(counter, "Caption", kCenter, {-52, 0}, {80, 58}, "TARGETS", 14);
  gm.remainingTargets = &Label(counter, "TargetCounter", kCenter, {38, 0}, {110, 58}, "0 / 0", 30);

  MakeButton(hud, "PauseButton", kTopRight, {-56, -42}, {64, 58}, Color::Hex(0x34495e), "II", 28)
      .onClick.AddListener(gm, "PauseGame");

  GameObject& bar = Panel(hud, "TaskBar", kCenter, {0, 230}, {780, 64}, Color::Hex(0x14202e, 0.8f));
  gm.taskBar = &bar;
  gm.levelTaskDesc = &Label(bar, "TaskText", kCenter, {0, 0}, {760, 60}, "", 24);

  GameObject& strip = Panel(hud, "MessageStrip", kCenter, {0, 60}, {1280, 80}, Color::Hex(0x000000, 0.6f), false);
  strip.GetComponent<Image>()->cornerRadius = 0;  // a band across the view
  gm.extraTextStrip = &strip;
  gm.extraText = &Label(strip, "MessageText", kCenter, {0, 0}, {1200, 80}, "", 44, TextAnchor::MiddleCenter, kGold);

  Button& shoot = MakeButton(hud, "ShootButton", kBottomRight, {-130, 150}, {170, 170}, Color::Hex(0xc0392b, 0.9f), "FIRE", 34);
  shoot.GetComponent<Image>()->cornerRadius = 85;  // round, under the thumb
  shoot.onPress.AddListener(gm, "OnShootDown");
  Button& brake = MakeButton(hud, "BrakeButton", kBottomRight, {-320, 85}, {140, 90}, Color::Hex(0x7f8c8d, 0.9f), "BRAKE");
  brake.onPress.AddListener(gm, "BikeBrakeDown");
  brake.onRelease.AddListener(gm, "BikeBrakeUp");
  // Held, backs the bike up: the brake alone only slows it, and at a standstill the gearbox
  // shifts straight back into a forward crawl.
  MakeButton(hud, "ReverseButton", kBottomRight, {-320, 195}, {140, 90}, Color::Hex(0x5d6d7e, 0.9f), "BACK")
      .gameObject()
      .AddComponent<ReversePedal>();

  // Riding controls: they go through the bike camera to the chosen bike. (While the level
  // runs the tilt steers every frame, so the steer buttons matter when the tilt is level.)
  GameObject& riding = Node(hud, "RidingControls", kBottomLeft, {290, 85}, {540, 120});
  gm.bikeControlUI = &riding;
  auto hold = [&gm](Button& b, std::function<void(BikeCamera&, bool)> act) {
    b.onPress.AddListener(gm, [act] {
      if (BikeCamera* c = BikeCamera::instance.get()) act(*c, true);
    });
    b.onRelease.AddListener(gm, [act] {
      if (BikeCamera* c = BikeCamera::instance.get()) act(*c, false);
    });
  };
  hold(WithIcon(MakeButton(riding, "SteerLeft", kCenter, {-180, 0}, {150, 110}, Color::Hex(0x2c3e50, 0.85f), ""),
                ChevronIcon(false), 56),
       [](BikeCamera& c, bool down) { c.BikeSteer(down ? -1.0f : 0.0f); });
  hold(WithIcon(MakeButton(riding, "SteerRight", kCenter, {0, 0}, {150, 110}, Color::Hex(0x2c3e50, 0.85f), ""),
                ChevronIcon(true), 56),
       [](BikeCamera& c, bool down) { c.BikeSteer(down ? 1.0f : 0.0f); });
  hold(MakeButton(riding, "BoostButton", kCenter, {180, 0}, {150, 110}, Color::Hex(0x1f6fb2, 0.9f), "BOOST", 28),
       [](BikeCamera& c, bool down) { c.BikeShift(down); });


  GameObject& help = Panel(canvas, "HelpImg", kCenter, {0, -40}, {760, 150}, kPanel, false);
  Label(help, "HelpText", kCenter, {0, 0}, {720, 140},
        "Drag to aim. Tap FIRE to shoot the container door open. Tilt (A / D) to steer.", 26);
  help.GetComponent<Image>()->raycastTarget = false;
  gm.helpImg = &help;
}

void BuildPages(World& world, GameManager& gm) {
  GameObject& canvas = *world.Find("Canvas");

  GameObject& pause = Cover(canvas, "PausePage", false);
  Fill(pause, Color::Hex(0x000000, 0.55f));
  Panel(pause, "Panel", kCenter, {0, 0}, {460, 460}, kPagePanel);
  Label(pause, "Title", kCenter, {0, 170}, {400, 60}, "PAUSED", 44);
  MakeButton(pause, "ResumeButton", kCenter, {0, 70}, {320, 72}, Color::Hex(0x27ae60), "RESUME").onClick.AddListener(gm, "ResumeGame");
  MakeButton(pause, "RestartButton", kCenter, {0, -15}, {320, 72}, Color::Hex(0x2980b9), "RESTART").onClick.AddListener(gm, "Restart");
  MakeButton(pause, "HomeButton", kCenter, {0, -100}, {320, 72}, Color::Hex(0x7f8c8d), "HOME").onClick.AddListener(gm, "Home");
  MakeButton(pause, "MoreGamesButton", kCenter, {0, -180}, {240, 50}, Color::Hex(0x34495e), "MORE GAMES", 20)
      .onClick.AddListener(gm, "MoreGames");
  gm.PausePage = &pause;

  GameObject& offer = Cover(canvas, "PreLevelFail", false);
  Fill(offer, Color::Hex(0x000000, 0.5f));
  Panel(offer, "Panel", kCenter, {0, 0}, {520, 520}, kPagePanel);
  Label(offer, "Title", kCenter, {0, 205}, {480, 60}, "CONTINUE?", 44, TextAnchor::MiddleCenter, kGold);
  Panel(offer, "RingBack", kCenter, {0, 65}, {170, 170}, Color::Hex(0x2c3e50));
  GameObject& ring = Node(offer, "Ring", kCenter, {0, 65}, {170, 170});
  Image& ringImage = Fill(ring, Color::Hex(0xf39c12));
  ringImage.type = ImageType::Filled;
  ringImage.fillMethod = FillMethod::Radial360;
  ringImage.fillAmount = 1;
  Label(offer, "Hint", kCenter, {0, -55}, {480, 40}, "Watch a video: full health and 60 s more", 20);
  MakeButton(offer, "WatchVideoButton", kCenter, {0, -125}, {340, 76}, Color::Hex(0x27ae60), "WATCH VIDEO")
      .onClick.AddListener(gm, "WatchVideoAndContinue");
  MakeButton(offer, "NoThanksButton", kCenter, {0, -212}, {240, 50}, Color::Hex(0x7f8c8d), "NO THANKS", 20)
      .onClick.AddListener(gm, "DeclineContinue");
  gm.preLevelFail = &offer;
  gm.preLfRotator = &ring;

  GameObject& complete = ResultPage(canvas, "LevelComplete", "LEVEL COMPLETE", Color::Hex(0x2ecc71));
  auto& lc = complete.AddComponent<LevelComplete>();
  lc.copsKilledTxt = &Row(complete, "CopsKilled", "Targets destroyed", kRowY[0]);
  lc.levelRewardTxt = &Row(complete, "LevelReward", "Level reward", kRowY[1]);
  lc.killedBonusTxt = &Row(complete, "KilledBonus", "Kill bonus", kRowY[2]);
  lc.totalScoreTxt = &Row(complete, "TotalScore", "Total", kRowY[3]);
  lc.totalCoinsText = &Row(complete, "TotalCoins", "Your coins", kRowY[4]);
  // It goes back to the menu, where the next level is picked: say so.
  MakeButton(complete, "NextButton", kCenter, {0, -150}, {300, 76}, Color::Hex(0x27ae60), "MENU")
      .onClick.AddListener(lc, "NextBtnClick");
  Button& dbl = MakeButton(complete, "DoubleCoinsButton", kCenter, {0, -230}, {300, 50}, Color::Hex(0x8e44ad), "DOUBLE COINS", 20);
  dbl.onClick.AddListener(lc, "doubleMyLevelScore");
  dbl.gameObject().SetActive(false);  // the control has no effect, so it is not offered
  lc.doubleCoinsBtn = &dbl.gameObject();
  gm.levelComplete = &complete;

  GameObject& fail = ResultPage(canvas, "LevelFail", "LEVEL FAILED", Color::Hex(0xe74c3c));
  auto& lf = fail.AddComponent<LevelFail>();
  lf.copsKilledTxt = &Row(fail, "CopsKilled", "Targets destroyed", kRowY[0]);
  lf.levelRewardTxt = &Row(fail, "LevelReward", "Level reward", kRowY[1]);
  lf.killedBonusTxt = &Row(fail, "KilledBonus", "Kill bonus", kRowY[2]);
  lf.totalScoreTxt = &Row(fail, "TotalScore", "Total", kRowY[3]);
  lf.totalCoinsText = &Row(fail, "TotalCoins", "Your coins", kRowY[4]);
  MakeButton(fail, "RetryButton", kCenter, {-120, -150}, {220, 76}, Color::Hex(0x2980b9), "RETRY").onClick.AddListener(lf, "Retry");
  MakeButton(fail, "HomeButton", kCenter, {120, -150}, {220, 76}, Color::Hex(0x7f8c8d), "HOME").onClick.AddListener(lf, "Home");
  MakeButton(fail, "FreeCoinsButton", kCenter, {0, -230}, {300, 50}, Color::Hex(0xd4ac0d), "FREE COINS", 20)
      .onClick.AddListener(gm, "FreeCoins");
  gm.levelFail = &fail;

  GameObject& loading = Cover(canvas, "Loading", false);
  Fill(loading, Color::Hex(0x0b1016));
  Label(loading, "Text", kCenter, {0, 0}, {600, 80}, "LOADING...", 44);
  gm.loading = &loading;
}

}  // namespace kestrel::ingame
