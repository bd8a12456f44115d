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
#include "level/countdown_ring.h"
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

// A ring, white, with soft edges: the continue offer's timer, filled radially.
Sprite RingSprite() {
  constexpr int kSize = 128;
  constexpr float kOuter = 1.0f, kInner = 0.74f, kSoft = 2.0f / kSize;
  std::vector<uint8_t> px(static_cast<size_t>(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      const float a = Mathf::Clamp01((kOuter - r) / kSoft) * Mathf::Clamp01((r - kInner) / kSoft);
      uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255);
    }
  return Sprite::Whole(Texture::FromPixels(kSize, kSize, std::move(px)));
}

// A page's content top to bottom in slots: the panel is as tall as its slots, their gaps and
// a padding above and below, and it stays centred on the page.
class Column {
 public:
  Column(float padding, float gap) : padding_(padding), gap_(gap), end_(padding) {}
  // A slot `height` tall under the last one, `gap` below it (the column's gap by default).
  int Add(float height, float gap = -1) {
    if (!centres_.empty()) end_ += gap < 0 ? gap_ : gap;
    centres_.push_back(end_ + height / 2);
    end_ += height;
    return static_cast<int>(centres_.size()) - 1;
  }
  // The slot's centre on the page.
  float y(int slot) const { return height() / 2 - centres_[static_cast<size_t>(slot)]; }
  float height() const { return end_ + padding_; }

 private:
  float padding_, gap_, end_;
  std::vector<float> centres_;
};

constexpr float kPagePadding = 30, kPageGap = 24;
constexpr float kTitleHeight = 60;
constexpr float kBigButtonHeight = 76, kSmallButtonHeight = 50;

// A page: the dim cover, its panel sized to `content` and its title in the first slot.
GameObject& Page(GameObject& canvas, const char* name, float width, const Column& content, int titleSlot,
                 const char* title, Color titleColor, float dim = 0.55f) {
  GameObject& page = Cover(canvas, name, false);
  Fill(page, Color::Hex(0x000000, dim));
  Panel(page, "Panel", kCenter, {0, 0}, {width, content.height()}, kPagePanel);
  Label(page, "Title", kCenter, {0, content.y(titleSlot)}, {width - 40, kTitleHeight}, title, 44,
        TextAnchor::MiddleCenter, titleColor);
  return page;
}

// The result pages: title, five figure rows, the buttons.
constexpr Vector2 kRowSize{300, 40};
constexpr float kRowGap = 10;
constexpr float kResultWidth = 620;
struct ResultSlots {
  Column column{kPagePadding, kPageGap};
  int title = column.Add(kTitleHeight);
  int rows[5] = {column.Add(kRowSize.y), column.Add(kRowSize.y, kRowGap), column.Add(kRowSize.y, kRowGap),
                 column.Add(kRowSize.y, kRowGap), column.Add(kRowSize.y, kRowGap)};
  int buttons = column.Add(kBigButtonHeight);
};

// A figure row of a result page: caption on the left, value label on the right. The values'
// texts carry a leading or a trailing space; the column lines up on the digits.
GameObject& Row(GameObject& page, const char* name, const char* caption, float y) {
  Label(page, std::string(name) + "Caption", kCenter, {-120, y}, kRowSize, caption, 24, TextAnchor::MiddleLeft);
  GameObject& value = Label(page, name, kCenter, {150, y}, {220, kRowSize.y}, "", 28, TextAnchor::MiddleRight, kGold);
  value.GetComponent<Text>()->trimSpaces = true;
  return value;
}

// The five figures both result pages show, into the page's component.
template <typename ResultPage>
void Rows(GameObject& page, ResultPage& result, const ResultSlots& at) {
  const Column& c = at.column;
  result.copsKilledTxt = &Row(page, "CopsKilled", "Targets destroyed", c.y(at.rows[0]));
  result.levelRewardTxt = &Row(page, "LevelReward", "Level reward", c.y(at.rows[1]));
  result.killedBonusTxt = &Row(page, "KilledBonus", "Kill bonus", c.y(at.rows[2]));
  result.totalScoreTxt = &Row(page, "TotalScore", "Total", c.y(at.rows[3]));
  result.totalCoinsText = &Row(page, "TotalCoins", "Your coins", c.y(at.rows[4]));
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

  Column pauseColumn{kPagePadding, 16};
  const int pauseTitle = pauseColumn.Add(kTitleHeight);
  const int resume = pauseColumn.Add(72, kPageGap), restart = pauseColumn.Add(72), home = pauseColumn.Add(72);
  const int moreGames = pauseColumn.Add(kSmallButtonHeight, kPageGap);
  GameObject& pause = Page(canvas, "PausePage", 460, pauseColumn, pauseTitle, "PAUSED", kInk);
  MakeButton(pause, "ResumeButton", kCenter, {0, pauseColumn.y(resume)}, {320, 72}, Color::Hex(0x27ae60), "RESUME")
      .onClick.AddListener(gm, "ResumeGame");
  MakeButton(pause, "RestartButton", kCenter, {0, pauseColumn.y(restart)}, {320, 72}, Color::Hex(0x2980b9), "RESTART")
      .onClick.AddListener(gm, "Restart");
  MakeButton(pause, "HomeButton", kCenter, {0, pauseColumn.y(home)}, {320, 72}, Color::Hex(0x7f8c8d), "HOME")
      .onClick.AddListener(gm, "Home");
  MakeButton(pause, "MoreGamesButton", kCenter, {0, pauseColumn.y(moreGames)}, {240, kSmallButtonHeight},
             Color::Hex(0x34495e), "MORE GAMES", 20)
      .onClick.AddListener(gm, "MoreGames");
  gm.PausePage = &pause;

  // The continue offer: a round timer that empties, the seconds left inside it.
  constexpr float kRing = 170;
  Column offerColumn{kPagePadding, kPageGap};
  const int offerTitle = offerColumn.Add(kTitleHeight);
  const int ringSlot = offerColumn.Add(kRing, 16);
  const int hint = offerColumn.Add(40, 16);
  const int watch = offerColumn.Add(kBigButtonHeight, 16);
  const int noThanks = offerColumn.Add(kSmallButtonHeight, 16);
  GameObject& offer = Page(canvas, "PreLevelFail", 520, offerColumn, offerTitle, "CONTINUE?", kGold, 0.5f);
  const Sprite ringSprite = RingSprite();
  GameObject& ringBack = Node(offer, "RingBack", kCenter, {0, offerColumn.y(ringSlot)}, {kRing, kRing});
  Fill(ringBack, Color::Hex(0x2c3e50)).sprite = ringSprite;
  GameObject& ring = Node(offer, "Ring", kCenter, {0, offerColumn.y(ringSlot)}, {kRing, kRing});
  Image& ringImage = Fill(ring, kGold);
  ringImage.sprite = ringSprite;
  ringImage.type = ImageType::Filled;
  ringImage.fillMethod = FillMethod::Radial360;
  ringImage.fillAmount = 1;
  GameObject& seconds = Label(offer, "Seconds", kCenter, {0, offerColumn.y(ringSlot)}, {110, 90}, "", 64,
                              TextAnchor::MiddleCenter, kGold);
  ring.AddComponent<CountdownRing>().secondsText = &seconds;
  Label(offer, "Hint", kCenter, {0, offerColumn.y(hint)}, {480, 40}, "Watch a video: full health and 60 s more", 20);
  MakeButton(offer, "WatchVideoButton", kCenter, {0, offerColumn.y(watch)}, {340, kBigButtonHeight},
             Color::Hex(0x27ae60), "WATCH VIDEO")
      .onClick.AddListener(gm, "WatchVideoAndContinue");
  MakeButton(offer, "NoThanksButton", kCenter, {0, offerColumn.y(noThanks)}, {240, kSmallButtonHeight},
             Color::Hex(0x7f8c8d), "NO THANKS", 20)
      .onClick.AddListener(gm, "DeclineContinue");
  gm.preLevelFail = &offer;
  gm.preLfRotator = &ring;

  const ResultSlots done;
  GameObject& complete = Page(canvas, "LevelComplete", kResultWidth, done.column, done.title, "LEVEL COMPLETE",
                              Color::Hex(0x2ecc71));
  auto& lc = complete.AddComponent<LevelComplete>();
  Rows(complete, lc, done);
  // It goes back to the menu, where the next level is picked: say so.
  const float nextY = done.column.y(done.buttons);
  MakeButton(complete, "NextButton", kCenter, {0, nextY}, {300, kBigButtonHeight}, Color::Hex(0x27ae60), "MENU")
      .onClick.AddListener(lc, "NextBtnClick");
  // The control has no effect, so it is not offered; were it shown, the panel would need its row.
  Button& dbl = MakeButton(complete, "DoubleCoinsButton", kCenter, {0, nextY - 80}, {300, kSmallButtonHeight},
                           Color::Hex(0x8e44ad), "DOUBLE COINS", 20);
  dbl.onClick.AddListener(lc, "doubleMyLevelScore");
  dbl.gameObject().SetActive(false);
  lc.doubleCoinsBtn = &dbl.gameObject();
  gm.levelComplete = &complete;

  ResultSlots failed;
  const int freeCoins = failed.column.Add(kSmallButtonHeight, 16);
  GameObject& fail = Page(canvas, "LevelFail", kResultWidth, failed.column, failed.title, "LEVEL FAILED",
                          Color::Hex(0xe74c3c));
  auto& lf = fail.AddComponent<LevelFail>();
  Rows(fail, lf, failed);
  const float buttonsY = failed.column.y(failed.buttons);
  MakeButton(fail, "RetryButton", kCenter, {-120, buttonsY}, {220, kBigButtonHeight}, Color::Hex(0x2980b9), "RETRY")
      .onClick.AddListener(lf, "Retry");
  MakeButton(fail, "HomeButton", kCenter, {120, buttonsY}, {220, kBigButtonHeight}, Color::Hex(0x7f8c8d), "HOME")
      .onClick.AddListener(lf, "Home");
  MakeButton(fail, "FreeCoinsButton", kCenter, {0, failed.column.y(freeCoins)}, {300, kSmallButtonHeight},
             Color::Hex(0xd4ac0d), "FREE COINS", 20)
      .onClick.AddListener(gm, "FreeCoins");
  gm.levelFail = &fail;

  GameObject& loading = Cover(canvas, "Loading", false);
  Fill(loading, Color::Hex(0x0b1016));
  Label(loading, "Text", kCenter, {0, 0}, {600, 80}, "LOADING...", 44);
  gm.loading = &loading;
}

}  // namespace kestrel::ingame
