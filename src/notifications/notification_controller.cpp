#include "notifications/notification_controller.h"

#include "ads/ad_manager.h"
#include "platform/core/log.h"
#include "platform/services/service_events.h"

namespace kestrel {

Ref<NotificationController> NotificationController::instance;

void NotificationController::Awake() { instance = this; }

void NotificationController::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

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
  initializedAppID = appID;
  Log("NotificationController: push service set up with application id ", appID.empty() ? "(none)" : appID);
  ServiceEvents::Record("push", {{"action", "init"}, {"appId", appID}});
}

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
      .Method("initPushLocally", &NotificationController::initPushLocally)
      .Method("initPushWithAppID", &NotificationController::initPushWithAppID);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::NotificationController)
