/*
 * Builds the sign-in prompt, the leaderboard and the achievements list as separate root objects,
 * and handles typing and closing on them. Each Build function calls Frame for the shared canvas,
 * panel and close control, then adds its own content to the panel. Frame also adds the
 * GameServiceOverlay component, so it must run before a builder fetches that component. The two
 * lists close themselves, while the prompt hands its result to LocalGameService through
 * AnswerPrompt. The builders dereference World::current(), so a world must exist when they are
 * called.
 */
#include "platform/services/game_service_overlay.h"

#include <ctime>
#include <functional>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/services/local_game_service.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace kestrel {

namespace {

// Above every page and pop-up of the game.
constexpr int kSortingOrder = 1000;

// The service's own look, apart from the game's.
const Color kDim = Color::Hex(0x000000, 0.62f);
const Color kPanel = Color::Hex(0xf5f7fa);
const Color kHeader = Color::Hex(0x1d7a5f);
const Color kInk = Color::Hex(0x1c2530);
const Color kInkDim = Color::Hex(0x66717e);
const Color kRowOwn = Color::Hex(0xd9f2e6);
const Color kRow = Color::Hex(0xe8ecf1);
const Color kField = Color::Hex(0xffffff);
const Color kButtonGrey = Color::Hex(0x8d97a3);
const Color kGold = Color::Hex(0xe8b730);
const Color kLocked = Color::Hex(0xb8c0ca);
const Color kWhite = Color::white();

using UiBuild::Full;
using UiBuild::Label;
using UiBuild::Node;

// With `takesPresses` false the image is drawn but is no raycast target, as for bands, rows and
// badges that are mere decoration.
Image& Fill(GameObject& go, Color c, bool takesPresses = true) {
  auto& img = go.AddComponent<Image>();
  img.color = c;
  img.raycastTarget = takesPresses;
  return img;
}

// The root: a canvas over everything, the dimmed game, a panel with a header band and a close
// control. Returns the panel's transform.
Transform* Frame(GameObject& root, GameServiceOverlay::Kind kind, Vector2 panelSize, const std::string& title) {
  auto& rt = root.AddComponent<RectTransform>();
  rt.SetAnchors({0, 0}, {1, 1});
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;
  // Keeps the default `takesPresses`, so the dimmed area catches presses beside the panel before
  // they reach the game.
  Fill(root, kDim);
  auto& overlay = root.AddComponent<GameServiceOverlay>();
  overlay.kind = kind;
  // The button callbacks capture this Ref instead of a raw pointer and test it on each press, so a
  // press after the overlay is gone does nothing.
  Ref<GameServiceOverlay> self(&overlay);

  GameObject& panel = Node("Panel", &root.transform(), {0.5f, 0.5f}, {0, 0}, panelSize);
  Fill(panel, kPanel);
  GameObject& header = Node("Header", &panel.transform(), {0.5f, 1}, {0, -40}, {panelSize.x, 80});
  Fill(header, kHeader, false);
  Label("Service", &header.transform(), {0, 0.5f}, {150, 16}, {260, 24}, "GAME SERVICE", 16, TextAnchor::MiddleLeft,
        Color::Hex(0xbfe8da), true);
  Label("Title", &header.transform(), {0, 0.5f}, {panelSize.x * 0.5f - 10, -10}, {panelSize.x - 60, 44}, title, 30,
        TextAnchor::MiddleLeft, kWhite, true);
  UiBuild::Button("CloseBtn", &panel.transform(), {1, 1}, {-40, -40}, {56, 56}, Color::Hex(0x16614b), "X", 26, [self] {
    if (GameServiceOverlay* o = self.get()) o->Back();
  });
  DontDestroyOnLoad(root);
  return &panel.transform();
}

// Formats in the machine's local time zone, so the same second may give different days on two
// machines: 0 is "01 Jan 1970" in UTC but "31 Dec 1969" west of it. A failed conversion gives an
// empty string.
std::string DateOf(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return "";
  char buf[32];
  return std::strftime(buf, sizeof buf, "%d %b %Y", &tm) ? buf : "";
}

}  // namespace

const char* GameServiceOverlay::KindName(Kind k) {
  switch (k) {
    case Kind::Leaderboard: return "leaderboard";
    case Kind::Achievements: return "achievements";
    // Leaves the switch for the final return, which also serves a value outside the enum. Without
    // a default case, compilers can warn when a new Kind is not handled here.
    case Kind::SignIn: break;
  }
  return "sign_in";
}

GameObject& GameServiceOverlay::BuildSignIn(const std::string& offeredName) {
  BuildScope scope(*World::current());
  GameObject& root = CreateGameObject("GameServiceSignIn");
  Transform* p = Frame(root, Kind::SignIn, {640, 420}, "Sign in");
  auto* overlay = root.GetComponent<GameServiceOverlay>();
  Ref<GameServiceOverlay> self(overlay);
  overlay->name = offeredName;
  Label("Message", p, {0.5f, 1}, {0, -125}, {560, 60}, "Sign in to keep your best scores and achievements.", 22,
        TextAnchor::MiddleCenter, kInk);
  Label("NameLabel", p, {0.5f, 1}, {-185, -185}, {190, 30}, "PLAYER NAME", 17, TextAnchor::MiddleLeft, kInkDim, true);
  GameObject& field = Node("NameField", p, {0.5f, 1}, {0, -228}, {560, 56});
  Fill(field, kField, false);
  Fill(Node("Underline", &field.transform(), {0.5f, 0}, {0, 1}, {560, 3}), kHeader, false);
  // Created empty; RefreshName below fills it from `name`, so both `name` and `nameText` must be
  // set before that call.
  overlay->nameText = &Label("Name", &field.transform(), {0.5f, 0.5f}, {0, 0}, {530, 50}, "", 28, TextAnchor::MiddleLeft,
                             kInk, true);
  Label("Hint", p, {0.5f, 1}, {0, -275}, {560, 26}, "Type to change the name", 16, TextAnchor::MiddleLeft, kInkDim);
  UiBuild::Button("CancelBtn", p, {0.5f, 0}, {-140, 60}, {240, 70}, kButtonGrey, "CANCEL", 26, [self] {
    if (GameServiceOverlay* o = self.get()) o->Back();
  });
  UiBuild::Button("SignInBtn", p, {0.5f, 0}, {140, 60}, {240, 70}, kHeader, "SIGN IN", 26, [self] {
    if (GameServiceOverlay* o = self.get()) o->Accept();
  });
  overlay->RefreshName();
  return root;
}

GameObject& GameServiceOverlay::BuildLeaderboard(const std::string& title,
                                                 const std::vector<GameServiceStore::ScoreRow>& top,
                                                 const std::string& player,
                                                 const std::optional<GameServiceStore::ScoreRow>& own) {
  BuildScope scope(*World::current());
  GameObject& root = CreateGameObject("GameServiceLeaderboard");
  Transform* p = Frame(root, Kind::Leaderboard, {760, 620}, title.empty() ? "Leaderboard" : title);
  Label("RankHead", p, {0.5f, 1}, {-290, -110}, {100, 28}, "RANK", 16, TextAnchor::MiddleLeft, kInkDim, true);
  Label("PlayerHead", p, {0.5f, 1}, {-60, -110}, {340, 28}, "PLAYER", 16, TextAnchor::MiddleLeft, kInkDim, true);
  Label("ScoreHead", p, {0.5f, 1}, {250, -110}, {180, 28}, "SCORE", 16, TextAnchor::MiddleRight, kInkDim, true);
  GameObject& rows = Node("Rows", p, {0.5f, 1}, {0, -330}, {700, 400});
  // The first row sits at 175 and each row moves `y` down by 50, which leaves 6 units between rows
  // 44 high. Eight slots run from 175 to -175, evenly about the middle of the 400-high area; the
  // gap line uses up a slot as well.
  float y = 175;
  auto row = [&](const GameServiceStore::ScoreRow& r) {
    // Rows are matched by player name, the same test that sets `ownShown` below, so the highlight
    // and the decision to add an own row agree.
    bool mine = r.player == player;
    GameObject& go = Node(mine ? "OwnRow" : "Row", &rows.transform(), {0.5f, 0.5f}, {0, y}, {700, 44});
    Fill(go, mine ? kRowOwn : kRow, false);
    Label("Rank", &go.transform(), {0.5f, 0.5f}, {-290, 0}, {100, 40}, std::to_string(r.rank), 22, TextAnchor::MiddleLeft,
          kInk, true);
    Label("Player", &go.transform(), {0.5f, 0.5f}, {-60, 0}, {340, 40}, mine ? r.player + "  (you)" : r.player, 22,
          TextAnchor::MiddleLeft, kInk, mine);
    Label("Score", &go.transform(), {0.5f, 0.5f}, {250, 0}, {180, 40}, std::to_string(r.score), 22,
          TextAnchor::MiddleRight, kInk, true);
    y -= 50;
  };
  bool ownShown = false;
  for (const auto& r : top) {
    row(r);
    ownShown = ownShown || r.player == player;
  }
  // Reached when the player has a score below the listed ones. With three rows in `top` and an own
  // rank of 12, the "..." takes the slot at 25 and the own row the one at -25, still showing rank
  // 12.
  if (own && !ownShown) {
    Label("Gap", &rows.transform(), {0.5f, 0.5f}, {0, y}, {700, 40}, "...", 22, TextAnchor::MiddleCenter, kInkDim, true);
    y -= 50;
    row(*own);
  }
  if (top.empty())
    Label("Empty", p, {0.5f, 0.5f}, {0, 40}, {640, 80}, "No scores yet. Complete a level to get on the board.", 24,
          TextAnchor::MiddleCenter, kInkDim);
  else if (!own)
    Label("NoOwn", p, {0.5f, 0}, {0, 120}, {640, 40}, "You have no score on this board yet.", 20,
          TextAnchor::MiddleCenter, kInkDim);
  Ref<GameServiceOverlay> self(root.GetComponent<GameServiceOverlay>());
  UiBuild::Button("DoneBtn", p, {0.5f, 0}, {0, 55}, {240, 64}, kHeader, "CLOSE", 24, [self] {
    if (GameServiceOverlay* o = self.get()) o->Back();
  });
  return root;
}

GameObject& GameServiceOverlay::BuildAchievements(const std::vector<AchievementLine>& lines) {
  BuildScope scope(*World::current());
  GameObject& root = CreateGameObject("GameServiceAchievements");
  int unlocked = 0;
  for (const auto& l : lines) unlocked += l.unlocked ? 1 : 0;
  Transform* p = Frame(root, Kind::Achievements, {1120, 660}, "Achievements");
  Label("Count", p, {1, 1}, {-230, -40}, {260, 40},
        std::to_string(unlocked) + " / " + std::to_string(lines.size()) + " unlocked", 22, TextAnchor::MiddleRight,
        kWhite, true);
  GameObject& list = Node("List", p, {0.5f, 1}, {0, -345}, {1080, 500});
  // Rounds up so that the left column takes the extra card: 5 lines give 3 per column, 3 on the
  // left and 2 on the right.
  const int perColumn = static_cast<int>((lines.size() + 1) / 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    const AchievementLine& a = lines[i];
    // Fills the left column top to bottom, then the right. With 3 per column, index 2 is column 0,
    // row 2, at a height of -50 - 196 = -246, and index 3 starts column 1 at row 0. The step of 98
    // leaves 10 units between cards 88 high.
    int col = static_cast<int>(i) / std::max(perColumn, 1), rowIndex = static_cast<int>(i) % std::max(perColumn, 1);
    GameObject& card = Node("Achievement" + std::to_string(i), &list.transform(), {0.5f, 1},
                            {col == 0 ? -272.0f : 272.0f, -50.0f - 98.0f * static_cast<float>(rowIndex)}, {530, 88});
    Fill(card, a.unlocked ? kRowOwn : kRow, false);
    GameObject& badge = Node("Badge", &card.transform(), {0, 0.5f}, {46, 0}, {64, 64});
    Fill(badge, a.unlocked ? kGold : kLocked, false);
    Label("Mark", &badge.transform(), {0.5f, 0.5f}, {0, 0}, {60, 60}, std::to_string(i + 1), 30,
          TextAnchor::MiddleCenter, kWhite, true);
    Label("Name", &card.transform(), {0, 0.5f}, {300, 20}, {400, 32}, a.name, 22, TextAnchor::MiddleLeft,
          a.unlocked ? kInk : kInkDim, true);
    Label("Description", &card.transform(), {0, 0.5f}, {300, -4}, {400, 24}, a.description, 16, TextAnchor::MiddleLeft,
          kInkDim);
    Label("Status", &card.transform(), {0, 0.5f}, {300, -28}, {400, 24},
          a.unlocked ? "Unlocked " + DateOf(a.unlockedAt) : "Locked", 16, TextAnchor::MiddleLeft,
          a.unlocked ? kHeader : kInkDim, true);
  }
  Ref<GameServiceOverlay> self(root.GetComponent<GameServiceOverlay>());
  UiBuild::Button("DoneBtn", p, {0.5f, 0}, {0, 50}, {240, 60}, kHeader, "CLOSE", 24, [self] {
    if (GameServiceOverlay* o = self.get()) o->Back();
  });
  return root;
}

// The underscore stands for a typing cursor and is added to the label alone, so it never becomes
// part of the name passed to Accept.
void GameServiceOverlay::RefreshName() {
  if (Text* t = nameText.get()) t->text = name + "_";
}

void GameServiceOverlay::Update() {
  if (kind != Kind::SignIn) return;
  // Handled first and ends the frame's input, so keys pressed in the same frame as Return do not
  // alter the name being accepted.
  if (Input::GetKeyDown(KeyCode::Return)) {
    Accept();
    return;
  }
  bool changed = false;
  if (Input::GetKeyDown(KeyCode::Backspace) && !name.empty()) {
    name.pop_back();
    changed = true;
  }
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  // Drops characters once the name has kMaxPlayerName of them, and a space at the start or after
  // another space. Since `changed` stays false for a dropped character, the label is not rewritten
  // for it.
  auto type = [&](char c) {
    if (name.size() >= kMaxPlayerName || (c == ' ' && (name.empty() || name.back() == ' '))) return;
    name.push_back(c);
    changed = true;
  };
  // Relies on KeyCode values for A to Z being consecutive: C is 2 past A, giving 'c', or 'C' with
  // shift. Keys are polled in this order, so letters pressed in one frame are added
  // alphabetically, before digits and space.
  for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z); ++k)
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) type(static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(KeyCode::A))));
  for (int k = static_cast<int>(KeyCode::Alpha0); k <= static_cast<int>(KeyCode::Alpha9); ++k)
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) type(static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
  if (Input::GetKeyDown(KeyCode::Space)) type(' ');
  if (changed) RefreshName();
}

// The prompt is not closed here: the service is waiting for an answer, so cancelling goes to it as
// a refusal with an empty name. The other kinds have nothing to answer and just close.
void GameServiceOverlay::Back() {
  if (kind == Kind::SignIn) {
    LocalGameService::Get().AnswerPrompt(false, "");
    return;
  }
  Close();
}

void GameServiceOverlay::Accept() {
  if (kind != Kind::SignIn) return;
  LocalGameService::Get().AnswerPrompt(true, name);
}

// Destruction may still be pending when a second close arrives, for example from a button and the
// back key together; the check keeps the object from being destroyed twice.
void GameServiceOverlay::Close() {
  if (!gameObject().destroyPending()) Destroy(gameObject());
}

// Exposes the typed name and the three actions by name. RefreshName is not among them, so writing
// `name` through the field leaves the label as it was until the next typed change.
void GameServiceOverlay::Reflect(Reflector<GameServiceOverlay>& r) {
  r.Field("name", &GameServiceOverlay::name)
      .Method("Back", &GameServiceOverlay::Back)
      .Method("Accept", &GameServiceOverlay::Accept)
      .Method("Close", &GameServiceOverlay::Close);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::GameServiceOverlay)
