/*
 * Keeps a series of return notifications queued at the push service and pays the coin gift of one
 * the player opens. Set-up runs once per component: it initialises the client, works out from the
 * saved time of the last queued notification how many more are wanted, then posts them one at a
 * time, each success starting the next. A single in-flight flag covers both that chain and the
 * test notification, so every path that ends a request has to clear it. Progress, the next text
 * and the ids already paid live in SavedState and carry over between runs, while callbacks hold a
 * Ref and do nothing to a component that has gone.
 */
#include "notifications/notification_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "ads/ad_manager.h"
#include "ads/callbacks_controller.h"
#include "platform/core/log.h"
#include "platform/services/service_events.h"
#include "platform/store/saved_state.h"

namespace kestrel {

// The instance and both times are shared by all controllers. The times are filled in by
// GetTimeNSetNotification before the chain reads them.
Ref<NotificationController> NotificationController::instance;
NotificationController::TimePoint NotificationController::lasttime{};
NotificationController::TimePoint NotificationController::currentTime{};

namespace {

// A gift's "coins" value: decimal digits only (or a whole JSON number), above 0, within int.
bool ParseCoins(const nlohmann::json& v, int& out) {
  // Unsigned values count as integers here as well; one too large for long long turns negative in
  // the conversion and is refused with the rest. A fractional number such as 2.5 is neither
  // integer nor string and fails below.
  if (v.is_number_integer()) {
    long long n = v.get<long long>();
    if (n <= 0 || n > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  // Checked before parsing because from_chars accepts a leading minus and stops quietly at the
  // first other character. "25" passes; "+5", " 5" and "1e3" do not.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  int n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // A digit string beyond int sets `ec`, and "0" parses but is no gift. `out` is written only on
  // success.
  if (ec != std::errc() || end != s.data() + s.size() || n <= 0) return false;
  out = n;
  return true;
}

// Reads back the list HandleNotificationOpened saves, oldest id first. Blank lines are skipped, so
// an empty value gives an empty list.
std::vector<std::string> PaidIds() {
  std::vector<std::string> ids;
  std::istringstream in(SavedState::GetString(NotificationController::kPaidIdsKey));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

}  // namespace

void NotificationController::Awake() { instance = this; }

void NotificationController::Start() {
  // Verbose log, no visual alerts from the service.
  Log("NotificationController: push service log level verbose, visual alerts none");
  // The handler can be called after this component is destroyed, so it goes through the Ref and
  // tests it each time.
  Ref<NotificationController> self(this);
  PushService::SetOpenedHandler([self](const Json& n) {
    if (NotificationController* c = self.get()) c->HandleNotificationOpened(n);
  });
}

void NotificationController::OnDestroy() {
  PushService::SetOpenedHandler(nullptr);
  // A newer controller may have taken over `instance` in its Awake; only the current holder clears
  // it.
  if (instance.get() == this) instance.reset();
}

// The configured id wins. Otherwise the game category indexes the built-in ids, with Action
// standing in when there is no AdManager; a category outside the list gives an empty id, and
// set-up still goes ahead.
void NotificationController::initPushLocally() {
  Log("PushAppID=", PushAppID);
  if (!PushAppID.empty()) {
    initPushWithAppID(PushAppID);
    return;
  }
  const AdManager* ads = AdManager::instance.get();
  const size_t category = static_cast<size_t>(ads ? ads->Game_Category : AdManager::GameCategory::Action);
  initPushWithAppID(category < BuiltInAppIDs.size() ? BuiltInAppIDs[category] : "");
}

void NotificationController::initPushWithAppID(std::string appID) {
  // The set-up belongs to one start; a second call (a late configuration file) changes nothing.
  if (setUpDone_) {
    Log("NotificationController: the push service is set up already (", initializedAppID, ")");
    return;
  }
  // Set before the client is touched, so a call that comes back in from there is turned away as
  // well. An empty id uses up the one set-up too.
  setUpDone_ = true;
  initializedAppID = appID;
  Log("NotificationController: push service set up with application id ", appID.empty() ? "(none)" : appID);
  PushClient& client = PushService::Client();
  client.Initialize(appID);
  Ref<NotificationController> self(this);
  // Used for the log only; the chain asks for the ids again before each post.
  client.GetIds([self](const PushDeviceIds& ids) {
    if (!self) return;
    Log("Subscription state: subscribed=", ids.pushToken.empty() ? "false" : "true", " playerId=", ids.playerId);
  });
  GetTimeNSetNotification();
}

// The text has to stay readable to Clock::ParseStamp, which GetTimeNSetNotification uses at the
// next start.
void NotificationController::StoreTime(TimePoint t) { SavedState::SetString(kNotificationTimeKey, Clock::FormatStamp(t)); }

// Decides how many notifications to queue and from what time. A first run queues a full series
// from now; later runs go by `h`, the hours by which the last queued notification still lies
// ahead.
void NotificationController::GetTimeNSetNotification() {
  // `duration` is a divisor below. Leaving before the first-run key is written means a bad setting
  // doesn't use up the first run.
  if (duration <= 0 || TotalNotivationsCount < 0) {
    LogError("NotificationController: duration must be above 0 and TotalNotivationsCount not negative (", duration,
             ", ", TotalNotivationsCount, "); no notification is queued");
    return;
  }
  const TimePoint now = Clock::Now();
  if (!SavedState::HasKey(kFirstTimeKey)) {
    Log("--------------- GetTimeNSetNotifications for firstTime");
    // Only the key's presence is tested; the value is not read here.
    SavedState::SetString(kFirstTimeKey, "false");
    NoOfNotificationsToSet = TotalNotivationsCount;
    lasttime = currentTime = now;
    // The start time goes first: the chain, which may answer at once, stores its own last time.
    StoreTime(now);
    SetNotification(NoOfNotificationsToSet);
    return;
  }
  currentTime = now;
  std::optional<TimePoint> saved = Clock::ParseStamp(SavedState::GetString(kNotificationTimeKey));
  if (!saved) {
    LogWarning("NotificationController: saved \"", kNotificationTimeKey, "\" is unreadable (\"",
               SavedState::GetString(kNotificationTimeKey), "\"); a full series is queued from now");
    // Makes `h` zero, which leads to the full series below.
    saved = now;
  }
  lasttime = *saved;
  const double h = Clock::HoursBetween(*saved, now);
  Log("--------GetNSetNotifications diff=", Clock::FormatStamp(*saved), " - ", Clock::FormatStamp(now), "::hours=", h);
  // Zero or negative `h` means the last notification is already due, so a full series starts from
  // now. Between zero and one period nothing is queued. Only beyond one period is the series
  // topped up.
  if (h / duration <= 1) {
    if (h > 0) return;  // the last one is due within one period
    NoOfNotificationsToSet = TotalNotivationsCount;
    lasttime = currentTime = now;
  } else {
    const long long r = std::llrint(h);  // the default rounding mode: halves to the even neighbour
    // Hours from `r` up to the next whole period: with a duration of 48, 60 gives 36 and 96 gives
    // 0.
    const long long extra = r % duration == 0 ? 0 : duration - r % duration;
    Log("extraTime=", extra);
    // Whole periods still free in the series. With duration 48, a total of 3 and h = 60 this is
    // (144 - 60) / 48 = 1; `lasttime` then becomes now + 48 * 2 - 36 = now + 60 hours, and the one
    // new notification follows at now + 108.
    long long count = (static_cast<long long>(duration) * TotalNotivationsCount - static_cast<long long>(h)) / duration;
    // A last notification beyond the whole series, possible after the total was lowered, makes the
    // count negative; it then means none.
    count = std::clamp<long long>(count, 0, TotalNotivationsCount);
    NoOfNotificationsToSet = static_cast<int>(count);
    Log("Notification setCount 22222=", NoOfNotificationsToSet);
    lasttime = Clock::AddHours(currentTime, static_cast<double>(duration) * (TotalNotivationsCount - NoOfNotificationsToSet) -
                                                static_cast<double>(extra));
  }
  SetNotification(NoOfNotificationsToSet);
}

// Starts or continues the chain: ask for the ids, post one notification, and on success come back
// here with one fewer. It returns before the answers are in, unless the client answers at once.
void NotificationController::SetNotification(int NotificationsCount) {
  if (NotificationsCount <= 0) return;
  if (inFlight_) {
    LogWarning("NotificationController: a notification request is still on its way; ", NotificationsCount,
               " more not queued");
    return;
  }
  inFlight_ = true;  // from asking for the ids to the post's answer
  Ref<NotificationController> self(this);
  PushService::Client().GetIds([self, NotificationsCount](const PushDeviceIds& ids) {
    NotificationController* c = self.get();
    if (!c) return;
    c->PostNext(NotificationsCount, ids);
  });
}

// Returns false and leaves `out` alone when there is no text at `index`.
bool NotificationController::BuildRequest(int index, const std::string& playerId, TimePoint sendAt, Json& out) const {
  if (index < 0 || index >= static_cast<int>(LocalNotifications.size())) return false;
  const size_t i = static_cast<size_t>(index);
  out = Json{{"contents", {{"en", LocalNotifications[i]}}},
             {"include_player_ids", Json::array({playerId})},
             {"send_after", Clock::HttpDate(sendAt)}};
  // The reward lists may be shorter than the texts. A text without a type carries no gift; a Coins
  // type without an amount sends "0", which ParseCoins refuses when it is opened. The amount
  // travels as a string, so 25 becomes {"coins":"25"}.
  if (i < RewardTypeList.size() && RewardTypeList[i] == RewardType::Coins) {
    const int coins = i < RewardCoins.size() ? RewardCoins[i] : 0;
    out["data"] = Json{{"coins", std::to_string(coins)}};
  }
  return true;
}

// Called only after a successful post, so a text that failed is tried again next time. With three
// texts the index runs 0, 1, 2, 0, and it is saved so the next run carries on from there.
void NotificationController::AdvanceIndex() {
  NotificationIndex += 1;
  if (NotificationIndex >= static_cast<int>(LocalNotifications.size())) NotificationIndex = 0;
  SavedState::SetInt(kLastUsedIdKey, NotificationIndex);
}

void NotificationController::PostNext(int count, const PushDeviceIds& ids) {
  // Without a push token the chain ends here; neither the saved time nor the text index changes.
  if (ids.pushToken.empty()) {
    inFlight_ = false;
    Log("Error Device not recognised");
    return;
  }
  nextTime = Clock::AddHours(lasttime, duration);
  // Hours from when the schedule was computed to this notification. `currentTime` stays put along
  // the chain, so a full series with a duration of 48 gets 48, 96, 144, each added to the clock at
  // the moment of posting.
  const double t = Clock::HoursBetween(nextTime, currentTime);
  NotificationIndex = SavedState::GetInt(kLastUsedIdKey, 0);
  // A saved index past the texts (the list got shorter) starts them over.
  if (NotificationIndex < 0 || NotificationIndex >= static_cast<int>(LocalNotifications.size())) NotificationIndex = 0;
  Json request;
  if (!BuildRequest(NotificationIndex, ids.playerId, Clock::AddHours(Clock::Now(), t), request)) {
    inFlight_ = false;
    LogError("NotificationController: no notification texts; nothing queued");
    StoreTime(lasttime);
    return;
  }
  Ref<NotificationController> self(this);
  // A copy, because the `nextTime` member can change before the answer arrives.
  const TimePoint queued = nextTime;
  PushService::Client().PostNotification(
      request,
      [self, count, queued] {
        NotificationController* c = self.get();
        if (!c) return;
        // Has to be cleared before SetNotification is called below, or its in-flight check would
        // stop the chain after one post.
        c->inFlight_ = false;
        c->AdvanceIndex();
        lasttime = queued;
        // Saved at each step, not only at the chain's end: a game closed midway still knows
        // the last one the service holds.
        StoreTime(lasttime);
        const int left = count - 1;
        Log("Notification Posted Successful NotificationCount=", left);
        if (left > 0) c->SetNotification(left);
      },
      [self](const std::string& why) {
        NotificationController* c = self.get();
        if (!c) return;
        c->inFlight_ = false;
        Log("Notification Falied to post (", why, ")");
        // The rest of the series is dropped, not retried. `lasttime` still names the last accepted
        // notification, so the next start computes from there.
        StoreTime(lasttime);
      });
}

// Posts a single notification `TimeValue` seconds from now. It leaves `lasttime` and the saved
// time alone, so the regular schedule doesn't shift, but it does use up a text.
void NotificationController::sendTestNotification(int TimeValue) {
  if (inFlight_) {
    LogWarning("NotificationController: a notification request is still on its way; test notification not sent");
    return;
  }
  inFlight_ = true;
  Ref<NotificationController> self(this);
  PushService::Client().GetIds([self, TimeValue](const PushDeviceIds& ids) {
    NotificationController* c = self.get();
    if (!c) return;
    if (ids.pushToken.empty()) {
      c->inFlight_ = false;
      Log("Error Device not recognised");
      return;
    }
    c->NotificationIndex = SavedState::GetInt(kLastUsedIdKey, 0);
    if (c->NotificationIndex < 0 || c->NotificationIndex >= static_cast<int>(c->LocalNotifications.size()))
      c->NotificationIndex = 0;
    Json request;
    if (!c->BuildRequest(c->NotificationIndex, ids.playerId, Clock::AddSeconds(Clock::Now(), TimeValue), request)) {
      c->inFlight_ = false;
      LogError("NotificationController: no notification texts; nothing sent");
      return;
    }
    PushService::Client().PostNotification(
        request,
        [self] {
          if (NotificationController* n = self.get()) {
            n->inFlight_ = false;
            n->AdvanceIndex();
            Log("Test notification posted");
          }
        },
        [self](const std::string& why) {
          if (NotificationController* n = self.get()) n->inFlight_ = false;
          Log("Notification Falied to post (", why, ")");
        });
  });
}

// Pays a gift only if the amount is valid, the notification has an id, that id is not in the paid
// list, and there is a CallbacksController to pay through.
void NotificationController::HandleNotificationOpened(const Json& result) {
  Log("HandleNotificationOpened: ", result.dump());
  const Json* data = nullptr;
  // Data that is missing, empty or not an object all count as no gift.
  if (auto d = result.find("data"); d != result.end() && d->is_object() && !d->empty()) data = &*d;
  if (!data) {
    Log("[HandleNotificationOpened] Additional Data == null");
  } else if (auto c = data->find("coins"); c != data->end()) {
    int coins = 0;
    const std::string id = result.contains("id") ? PushService::OpenedId(result) : "";
    Log("coinsValue=", c->dump());
    if (!ParseCoins(*c, coins)) {
      LogWarning("NotificationController: gift \"coins\" is not a decimal number above 0 (", c->dump(), "); nothing paid");
    } else if (id.empty()) {
      LogWarning("NotificationController: an opened notification without an id pays nothing");
    } else {
      std::vector<std::string> paid = PaidIds();
      if (std::find(paid.begin(), paid.end(), id) != paid.end()) {
        Log("NotificationController: notification ", id, " was paid already");
      } else if (CallbacksController* callbacks = CallbacksController::instance.get()) {
        // The id is added only once there is someone to pay, so a notification opened without a
        // CallbacksController is not marked as paid.
        paid.push_back(id);
        // New ids go on at the end, so the oldest are dropped from the front: 201 entries lose
        // one.
        if (paid.size() > kPaidKept) paid.erase(paid.begin(), paid.end() - static_cast<long>(kPaidKept));
        std::string joined;
        for (const std::string& p : paid) joined += p + "\n";
        // The id and the coins land together or not at all.
        SavedState::Transaction tx;
        SavedState::SetString(kPaidIdsKey, joined);
        // These are AdManager's enums; its RewardType is a different type from this class's own.
        // The call has to stay between the transaction's start and Commit to be saved along with
        // the id.
        callbacks->AddCoins(coins, AdManager::RewardDescType::WatchVideo, AdManager::RewardType::Coins);
        tx.Commit();
        Log("coins=", coins);
      } else {
        LogWarning("NotificationController: no CallbacksController to pay ", coins, " coins");
      }
    }
  }
  // Reached on every path, whether or not anything was paid.
  PushService::Client().ClearTray();
}

// Arrival only gets logged; a gift is paid when the notification is opened.
void NotificationController::HandleNotificationReceived(const Json& notification) {
  Log("HandleNotificationReceived: ", notification.dump());
}

// Settings are exposed as plain fields, while values the controller works out itself are
// read-only.
void NotificationController::Reflect(Reflector<NotificationController>& r) {
  r.StaticField("instance", &NotificationController::instance)
      .Field("LocalNotifications", &NotificationController::LocalNotifications)
      .Field("RewardTypeList", &NotificationController::RewardTypeList)
      .Field("RewardCoins", &NotificationController::RewardCoins)
      .Field("duration", &NotificationController::duration)
      .Field("TotalNotivationsCount", &NotificationController::TotalNotivationsCount)
      .Field("PushAppID", &NotificationController::PushAppID)
      .Field("GoogleProjectID", &NotificationController::GoogleProjectID)
      .Field("BuiltInAppIDs", &NotificationController::BuiltInAppIDs)
      .ReadOnly("initializedAppID", &NotificationController::initializedAppID)
      .ReadOnly("NoOfNotificationsToSet", &NotificationController::NoOfNotificationsToSet)
      .ReadOnly("NotificationIndex", &NotificationController::NotificationIndex)
      .Method("initPushLocally", &NotificationController::initPushLocally)
      .Method("initPushWithAppID", &NotificationController::initPushWithAppID)
      .Method("GetTimeNSetNotification", &NotificationController::GetTimeNSetNotification)
      .Method("SetNotification", &NotificationController::SetNotification)
      .Method("sendTestNotification", &NotificationController::sendTestNotification);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::NotificationController)
