#pragma once
// Our stand-in for the push-notification service's SDK: the calls the game makes on it
// (initialise with an application id, the device's ids, post a notification request, clear the
// tray) behind one small interface, and the way a tapped notification reaches the game on a
// desktop that has no tray (a command-line option or a driver command). Every call is recorded
// as a "services" event of kind "push".
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace kestrel {

struct PushDeviceIds {
  std::string playerId;   // the device's id at the service
  std::string pushToken;  // empty: the device is not known to the service
};

class PushClient {
 public:
  using Json = nlohmann::json;
  using IdsCallback = std::function<void(const PushDeviceIds&)>;
  using DoneCallback = std::function<void()>;
  using FailCallback = std::function<void(const std::string& why)>;

  virtual ~PushClient() = default;
  // Starts the service's set-up for `appId` (registering the device may take a while).
  virtual void Initialize(const std::string& appId) = 0;
  // Calls `done` with the device's ids once they are known (at once or from a later frame).
  virtual void GetIds(IdsCallback done) = 0;
  // Posts a notification request ("contents", "include_player_ids", "send_after", "data"); the
  // client adds the application id. Exactly one of the callbacks runs, on the main thread.
  virtual void PostNotification(const Json& request, DoneCallback ok, FailCallback fail) = 0;
  // Clears the game's notifications from the system tray.
  virtual void ClearTray();
  // The application id given to Initialize ("" before).
  const std::string& appId() const { return appId_; }

 protected:
  std::string appId_;
};

// The client used when no push endpoint is set: the service cannot be reached, so the device
// has no ids and nothing can be posted.
class UnreachablePushClient : public PushClient {
 public:
  void Initialize(const std::string& appId) override;
  void GetIds(IdsCallback done) override;
  void PostNotification(const Json& request, DoneCallback ok, FailCallback fail) override;
};

namespace PushService {

using Json = nlohmann::json;
using OpenedHandler = std::function<void(const Json& notification)>;

// The run's client (an UnreachablePushClient until one is set).
PushClient& Client();
void SetClient(std::unique_ptr<PushClient> client);

// Checks an opened notification, {"id":ID,"data":{...}} (id a non-empty string of at most 64
// printable characters or a whole number; data an object, may be absent). "" when good, else
// why not.
std::string CheckOpened(const Json& notification);
// A tapped notification. Handed to the handler at once when one is set, else kept until one
// is (the service layer is not up yet). Throws std::invalid_argument when CheckOpened fails.
void Open(const Json& notification);
// The game's receiver of opened notifications; a kept one is delivered now. An empty
// handler detaches (the receiver went away).
void SetOpenedHandler(OpenedHandler handler);
// The id as text (a number id becomes its decimal text).
std::string OpenedId(const Json& notification);

// Registers the driver command "notification_opened".
void RegisterDriverCommands();

// Forgets the client, the handler and any kept opening (tests).
void ResetForTesting();

}  // namespace PushService

}  // namespace kestrel
