#pragma once
// The push service reached over HTTP with a small JSON REST protocol:
//   POST {endpoint}/players        {"app_id","device_type":"desktop","identifier"} -> {"success":true,"id":PLAYER_ID}
//   POST {endpoint}/notifications  {"app_id","contents","include_player_ids","send_after"[,"data"]} -> 2xx
// The device's identifier (made once) and its player id (per application id) are kept in the
// saved state and reused, so a device registers once. The identifier doubles as push token.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/push_service.h"

namespace kestrel {

class RestPushClient : public PushClient {
 public:
  // `endpoint` as CheckEndpoint gives it back.
  explicit RestPushClient(std::string endpoint);

  void Initialize(const std::string& appId) override;
  void GetIds(IdsCallback done) override;
  void PostNotification(const Json& request, DoneCallback ok, FailCallback fail) override;

  // Saved keys.
  static constexpr const char* kIdentifierKey = "PushIdentifier";
  static constexpr const char* kPlayerIdKey = "PushPlayerID";
  static constexpr const char* kPlayerAppKey = "PushPlayerAppID";

 private:
  // What an answer that arrives after the client was replaced must not touch.
  struct Shared {
    PushDeviceIds ids;
    bool registering = false;
    std::vector<IdsCallback> waiting;
  };
  std::string endpoint_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

namespace PushService {
// Checks a push endpoint: https://host[:port][/path], or http:// for a loopback host only (a
// local sandbox); no user part, query or fragment. The address without a trailing slash, or ""
// with `error` set.
std::string CheckEndpoint(const std::string& url, std::string& error);
}  // namespace PushService

}  // namespace kestrel
