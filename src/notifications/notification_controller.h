#pragma once
// Return notifications queued with the push service. The configuration reader gives it the
// service's ids and starts its set-up once the category file has been read.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class NotificationController : public Component {
  KESTREL_COMPONENT(NotificationController)
 public:
  enum class RewardType { None = 0, Coins = 1 };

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

  void Awake() override;
  void OnDestroy() override;

  void initPushLocally();
  void initPushWithAppID(std::string appID);

  static void Reflect(Reflector<NotificationController>& r);
};

template <>
struct EnumNames<NotificationController::RewardType> {
  using E = NotificationController::RewardType;
  static constexpr std::array values{std::pair{E::None, "None"}, std::pair{E::Coins, "Coins"}};
};

}  // namespace kestrel
