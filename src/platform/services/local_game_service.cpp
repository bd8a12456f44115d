/*
 * Runs the game's local sign-in, leaderboard and achievement service: requests are checked against
 * the settings and the sign-in state, kept in the store, recorded as service events and answered
 * through a queue. Deliver puts an answer in `pending_`, and Pump, run after each update, hands it
 * out once the frame that queued it is over. Sign-ins that need the prompt gather in
 * `waitingForPrompt_` until AnswerPrompt settles them together. The store is opened at its first
 * use, unless OpenStore has already chosen a path.
 */
#include "platform/services/local_game_service.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/services/game_service_overlay.h"
#include "platform/services/service_events.h"
#include "platform/store/saved_state.h"

namespace kestrel {

namespace {

// The service's hook into each frame: the back key for its overlays, then the answers due.
class GameServiceSystem : public EngineSystem {
 public:
  // Can be called as often as needed: a world that already has the system is left alone. Deliver
  // and OpenOverlay both call it, as either may be the first to need the per-frame hook.
  static void Ensure(World& w) {
    if (w.GetSystem<GameServiceSystem>()) return;
    // Input first, so the back key is read before this system looks at it.
    InputSystem::Ensure(w);
    w.AddSystem(std::make_unique<GameServiceSystem>());
  }
  void BeginFrame() override {
    LocalGameService& s = LocalGameService::Get();
    GameServiceOverlay* o = s.overlay();
    InputSystem* in = InputSystem::Get();
    if (!o || !in || !in->keyDown(KeyCode::Escape)) return;
    // The overlay takes the back key; the page behind it must not see it too.
    in->ConsumeKeyDown(KeyCode::Escape);
    o->Back();
  }
  void AfterUpdate() override { LocalGameService::Get().Pump(); }
};

enum OverlayKind { kSignIn, kLeaderboard, kAchievements };

void Record(Json members) { ServiceEvents::Record("game_service", members); }

}  // namespace

LocalGameService& LocalGameService::Get() {
  static LocalGameService s;
  return s;
}

int64_t LocalGameService::Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void LocalGameService::Configure(const nlohmann::json& patch) {
  // A bad patch throws here, before the prompt is looked at, so a waiting sign-in then goes on
  // waiting.
  settings_.Apply(patch);
  // A prompt waiting for the player is answered now when the setting says how.
  if (overlayKind() == "sign_in" && settings_.signIn != GameServiceSettings::SignIn::prompt)
    AnswerPrompt(settings_.signIn == GameServiceSettings::SignIn::accept, OfferedName());
}

bool LocalGameService::OpenStore(const std::string& path) {
  // Set whatever the outcome, so that store() does not open the default path over this choice.
  // When the file cannot be used, the store has already turned to memory.
  storeTried_ = true;
  return store_.Open(path);
}

GameServiceStore& LocalGameService::store() {
  if (storeTried_) return store_;
  // One attempt until the next Reset: later calls get the same store, even if it had to fall back
  // to memory.
  storeTried_ = true;
  // Beside the saved state, in the data folder; a run whose saved state lives in memory only
  // (tests of game code, an unwritable folder) keeps the service's records in memory too.
  if (SavedState::isOpen())
    store_.Open((std::filesystem::path(SavedState::path()).parent_path() / GameServiceStore::kFileName).string());
  else
    store_.OpenMemory();
  return store_;
}

void LocalGameService::Reset() {
  if (GameObject* go = overlay_.get()) {
    if (World* w = World::current()) w->Destroy(*go);
  }
  overlay_.reset();
  // Queued answers and waiting sign-ins are dropped without their callbacks being called.
  pending_.clear();
  waitingForPrompt_.clear();
  player_.clear();
  store_.Close();
  storeTried_ = false;
  initialized_ = false;
  debugLog_ = false;
  defaultLeaderboard_.clear();
  settings_ = GameServiceSettings();
  // Withdraws only its own registration; another social interface set in the meantime stays in
  // place.
  if (Social() == this) ClearSocial();
}

void LocalGameService::DebugLog(const std::string& line) const {
  if (debugLog_) Log("[game service] ", line);
}

void LocalGameService::Initialize(const GameServiceConfiguration&) {
  // Opens the store now instead of at the first request, so the debug line below can say where the
  // records are.
  store();
  initialized_ = true;
  DebugLog(std::string("initialised, records ") + (store_.onDisk() ? store_.path() : "in memory"));
}

void LocalGameService::Activate() {
  SetSocial(this);
  DebugLog("active as the social interface");
}

GameServiceOverlay* LocalGameService::overlay() const {
  GameObject* go = overlay_.get();
  // An object already marked for destruction counts as gone, so a screen on its way out neither
  // takes the back key nor passes for an open prompt.
  if (!go || go->destroyPending()) return nullptr;
  return go->GetComponent<GameServiceOverlay>();
}

std::string LocalGameService::overlayKind() const {
  GameServiceOverlay* o = overlay();
  return o ? GameServiceOverlay::KindName(o->kind) : "";
}

// Tries the configured name, the remembered player, then USER and LOGNAME, and ends with "Player",
// so the result is not empty. A login name is cleaned first: one made only of unusable characters
// becomes "" and the next source is tried.
std::string LocalGameService::OfferedName() {
  if (!settings_.player.empty()) return settings_.player;
  std::string remembered = store().RememberedPlayer();
  if (!remembered.empty()) return remembered;
  for (const char* var : {"USER", "LOGNAME"}) {
    const char* v = std::getenv(var);
    std::string name = v ? CleanPlayerName(v) : "";
    if (!name.empty()) return name;
  }
  return "Player";
}

void LocalGameService::Deliver(GameServiceCallback cb, bool result) {
  if (!cb) return;
  World* w = World::current();
  // Pump is called by this system, so it must be in place before an answer is queued; no overlay
  // may have been opened yet.
  if (w) GameServiceSystem::Ensure(*w);
  // The frame number lets Pump hold the answer back until the frame has passed; -1 stands for no
  // world.
  pending_.push_back({std::move(cb), result, w ? w->time().frameCount : -1});
}

void LocalGameService::Pump() {
  World* w = World::current();
  const int64_t frame = w ? w->time().frameCount : -1;
  std::vector<Pending> due;
  std::vector<Pending> later;
  // An answer queued in frame 41 is kept by the Pump of frame 41 and goes out in frame 42, so
  // callers do not get their callback within the frame of the request. Without a world everything
  // queued is due.
  for (Pending& p : pending_) (w && p.frame == frame ? later : due).push_back(std::move(p));
  // Has to be put back before the callbacks run; assigned after them, it would wipe out the
  // answers they queue.
  pending_ = std::move(later);
  // A callback may call the service again; what it queues waits for the next round.
  for (Pending& p : due) p.callback(p.result);
}

void LocalGameService::Authenticate(GameServiceCallback callback, bool silent) {
  if (!settings_.available) {
    DebugLog("sign-in failed: the service cannot be reached");
    Record({{"call", "sign_in"}, {"silent", silent}, {"result", false}, {"reason", "unavailable"}});
    Deliver(std::move(callback), false);
    return;
  }
  // A signed-in player is confirmed without touching the store, so last_seen does not move.
  if (IsAuthenticated()) {
    Record({{"call", "sign_in"}, {"silent", silent}, {"result", true}, {"player", player_}});
    Deliver(std::move(callback), true);
    return;
  }
  if (silent) {
    // Without a screen the service can only sign in the player this device remembers.
    std::string known = store().RememberedPlayer();
    if (known.empty()) {
      DebugLog("silent sign-in failed: no player signed in on this device before");
      FinishSignIn(true, false, "");
    } else {
      FinishSignIn(true, true, known);
    }
    Deliver(std::move(callback), IsAuthenticated());
    return;
  }
  // Joins the list before any prompt is answered, because AnswerPrompt replies to whoever is in
  // it. Added later, this caller would miss the immediate accept and decline below.
  waitingForPrompt_.push_back(std::move(callback));
  if (overlayKind() == "sign_in") return;  // one prompt answers every caller
  switch (settings_.signIn) {
    case GameServiceSettings::SignIn::accept:
      AnswerPrompt(true, OfferedName());
      return;
    case GameServiceSettings::SignIn::decline:
      AnswerPrompt(false, "");
      return;
    case GameServiceSettings::SignIn::prompt:
      break;
  }
  if (!World::current()) {  // nowhere to show a prompt: as if cancelled
    AnswerPrompt(false, "");
    return;
  }
  OpenOverlay(kSignIn);
}

// Settles the sign-in for everyone waiting, whether the answer comes from the settings or from a
// patch that arrives while the prompt is open.
void LocalGameService::AnswerPrompt(bool accept, const std::string& name) {
  std::string clean = CleanPlayerName(name);
  // Only accepting needs a name; declining with "" goes on.
  if (accept && clean.empty()) {
    LogWarning("Game service: a player name needs letters or digits");
    return;  // the prompt stays open
  }
  // Only the sign-in prompt is closed here; a leaderboard or achievements screen stays open.
  if (GameServiceOverlay* o = overlay(); o && o->kind == GameServiceOverlay::Kind::SignIn) o->Close();
  FinishSignIn(false, accept, clean);
  std::vector<GameServiceCallback> callers = std::move(waitingForPrompt_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly before new callers
  // can join.
  waitingForPrompt_.clear();
  for (auto& cb : callers) Deliver(std::move(cb), accept);
}

void LocalGameService::FinishSignIn(bool silent, bool result, const std::string& name) {
  if (result) {
    // Set before the store is written, whose result is not used: the player is signed in for this
    // run even when the record could not be saved.
    player_ = name;
    store().SignIn(name, Now());
    DebugLog("signed in as " + name);
    Record({{"call", "sign_in"}, {"silent", silent}, {"result", true}, {"player", name}});
  } else {
    DebugLog(silent ? "silent sign-in failed" : "sign-in cancelled");
    Record({{"call", "sign_in"}, {"silent", silent}, {"result", false}});
  }
}

void LocalGameService::OpenOverlay(int kind) {
  World* w = World::current();
  if (!w) return;
  GameServiceSystem::Ensure(*w);
  // Only one overlay is kept at a time, as `overlay_` refers to a single object; an open one is
  // closed before the next is built.
  if (GameServiceOverlay* o = overlay()) o->Close();
  GameObject* root = nullptr;
  if (kind == kSignIn) {
    root = &GameServiceOverlay::BuildSignIn(OfferedName());
  } else if (kind == kLeaderboard) {
    // A default leaderboard, when set, takes precedence over the registered one.
    const std::string& lb = defaultLeaderboard_.empty() ? registration_.leaderboardId : defaultLeaderboard_;
    std::string title = registration_.leaderboardName;
    // The list holds at most eight rows. The player's own row is looked up separately, so someone
    // ranked 20th still gets their place.
    root = &GameServiceOverlay::BuildLeaderboard(title, store().TopScores(lb, 8), player_, store().RowOf(lb, player_));
  } else {
    std::vector<GameServiceOverlay::AchievementLine> lines;
    auto unlocked = store().Unlocked(player_);
    // Walks the registered achievements, not the stored ones, so locked ones are listed too, with
    // time 0, and a stored id that is no longer registered does not appear.
    for (const auto& a : registration_.achievements) {
      auto it = unlocked.find(a.id);
      lines.push_back({a.name, a.description, it != unlocked.end(), it != unlocked.end() ? it->second : 0});
    }
    root = &GameServiceOverlay::BuildAchievements(lines);
  }
  overlay_ = root;
}

void LocalGameService::ShowLeaderboardUI() {
  bool shown = settings_.available && IsAuthenticated();
  // Recorded before the check below, so a refused request shows up among the events as well.
  Record({{"call", "show_leaderboard"}, {"shown", shown}});
  if (!shown) {
    DebugLog("leaderboard screen refused: not signed in");
    return;
  }
  OpenOverlay(kLeaderboard);
}

void LocalGameService::ShowAchievementsUI() {
  bool shown = settings_.available && IsAuthenticated();
  Record({{"call", "show_achievements"}, {"shown", shown}});
  if (!shown) {
    DebugLog("achievements screen refused: not signed in");
    return;
  }
  OpenOverlay(kAchievements);
}

void LocalGameService::ReportProgress(const std::string& achievementId, double percent, GameServiceCallback callback) {
  bool known = false;
  for (const auto& a : registration_.achievements) known = known || a.id == achievementId;
  bool ok = false;
  std::string reason;
  // The first check that fails gives the reason. Past them, 40 percent succeeds without anything
  // being stored, while 100 or more needs Unlock to write it. Repeating a finished achievement
  // succeeds too and keeps its first time.
  if (!settings_.available)
    reason = "unavailable";
  else if (!IsAuthenticated())
    reason = "not signed in";
  else if (!known)
    reason = "unknown achievement";
  else if (!(percent >= 0))  // also NaN
    reason = "bad progress";
  else
    ok = percent < 100 || store().Unlock(player_, achievementId, Now());
  Json e{{"call", "report_progress"}, {"id", achievementId}, {"progress", percent}, {"result", ok}};
  // A store write that fails gives a false result without a reason; the store has logged that
  // error itself.
  if (!reason.empty()) {
    e["reason"] = reason;
    DebugLog("progress of " + achievementId + " refused: " + reason);
  }
  Record(std::move(e));
  Deliver(std::move(callback), ok);
}

void LocalGameService::ReportScore(int64_t score, const std::string& leaderboardId, GameServiceCallback callback) {
  bool ok = false;
  std::string reason;
  // An empty id is refused separately, as it would otherwise match a registration without a
  // leaderboard. A score below the player's best still reports success, because SubmitScore counts
  // keeping the better one as done.
  if (!settings_.available)
    reason = "unavailable";
  else if (!IsAuthenticated())
    reason = "not signed in";
  else if (leaderboardId.empty() || leaderboardId != registration_.leaderboardId)
    reason = "unknown leaderboard";
  else
    ok = store().SubmitScore(leaderboardId, player_, score, Now());
  Json e{{"call", "report_score"}, {"score", score}, {"leaderboard", leaderboardId}, {"result", ok}};
  if (!reason.empty()) {
    e["reason"] = reason;
    DebugLog("score refused: " + reason);
  }
  Record(std::move(e));
  // Refusals and successes take the same queue, so a caller hears the outcome through the callback
  // either way.
  Deliver(std::move(callback), ok);
}

}  // namespace kestrel
