#pragma once
// Return notifications queued with the push service. The configuration reader gives it the
// service's ids and starts its set-up once the category file has been read; the set-up keeps
// `TotalNotivationsCount` notifications queued at the service, one every `duration` hours after
// the last one queued, and an opened notification pays its coin gift (once per notification).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/services/push_service.h"

namespace kestrel {

class NotificationController : public Component {
  KESTREL_COMPONENT(NotificationController)
 public:
  enum class RewardType { None = 0, Coins = 1 };
  using TimePoint = Clock::TimePoint;
  using Json = nlohmann::json;

  static Ref<NotificationController> instance;

  std::vector<std::string> LocalNotifications;  // texts, used in turn
  std::vector<RewardType> RewardTypeList;       // each text's gift kind
  std::vector<int> RewardCoins;                 // each text's coins
  int duration = 48;                            // hours between two notifications
  int TotalNotivationsCount = 1;                // notifications kept pending
  std::string PushAppID;                        // from the configuration
  std::string GoogleProjectID;                  // from the configuration; not used by the set-up
  // The service's application ids built into the game, by game category (0..7), used when
  // the configuration gives none.
  std::vector<std::string> BuiltInAppIDs;
  // The id the service was initialised with in this run ("" before the set-up).
  std::string initializedAppID;

  int NoOfNotificationsToSet = 0;  // how many this start queues
  int NotificationIndex = 0;       // index of the next text
  TimePoint nextTime{};            // time of the notification being queued
  static TimePoint lasttime;       // time of the last queued notification
  static TimePoint currentTime;    // when the schedule was computed

  // Saved keys.
  static constexpr const char* kFirstTimeKey = "firstTime";
  static constexpr const char* kNotificationTimeKey = "NotificationTime";
  static constexpr const char* kLastUsedIdKey = "LastUsedNotificationID";
  // Ids of opened notifications already paid, newest last, one a line (at most kPaidKept).
  static constexpr const char* kPaidIdsKey = "PaidNotificationIDs";
  static constexpr size_t kPaidKept = 200;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void initPushLocally();
  void initPushWithAppID(std::string appID);
  void GetTimeNSetNotification();
  void SetNotification(int NotificationsCount);
  // `result` is {"id":ID,"data":{...}} as the push service delivers it.
  void HandleNotificationOpened(const Json& result);
  void HandleNotificationReceived(const Json& notification);
  void sendTestNotification(int TimeValue);

  // A request is posted and its answer not yet in.
  bool requestInFlight() const { return inFlight_; }

  static void Reflect(Reflector<NotificationController>& r);

 private:
  void PostNext(int count, const PushDeviceIds& ids);
  // The request for the text at `index` to be sent at `sendAt`; false when there is no text.
  bool BuildRequest(int index, const std::string& playerId, TimePoint sendAt, Json& out) const;
  void AdvanceIndex();
  static void StoreTime(TimePoint t);

  bool setUpDone_ = false;
  bool inFlight_ = false;
};

template <>
struct EnumNames<NotificationController::RewardType> {
  using E = NotificationController::RewardType;
  static constexpr std::array values{std::pair{E::None, "None"}, std::pair{E::Coins, "Coins"}};
};

}  // namespace kestrel
