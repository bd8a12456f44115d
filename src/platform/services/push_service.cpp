/*
 * Holds the run's push client and passes opened notifications to the game. Until a client is set,
 * an unreachable one answers at once with empty ids or a failure. Open checks a notification, then
 * either calls the handler or keeps the notification until SetOpenedHandler drains the backlog in
 * arrival order. The driver command feeds the same Open path, and client, handler and backlog
 * share one state object created on first use.
 */
#include "platform/services/push_service.h"

#include <deque>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/driver/driver.h"
#include "platform/services/service_events.h"

namespace kestrel {

void PushClient::ClearTray() { ServiceEvents::Record("push", {{"action", "clearTray"}}); }

void UnreachablePushClient::Initialize(const std::string& appId) {
  appId_ = appId;
  ServiceEvents::Record("push", {{"action", "init"}, {"appId", appId}, {"endpoint", ""}});
  Log("Push service: no endpoint set (--push-endpoint), this device has no ids at the service");
}

void UnreachablePushClient::GetIds(IdsCallback done) {
  ServiceEvents::Record("push", {{"action", "ids"}, {"playerId", ""}, {"pushToken", ""}});
  done(PushDeviceIds{});
}

// The failure callback runs before this returns; the success callback is ignored.
void UnreachablePushClient::PostNotification(const Json& request, DoneCallback, FailCallback fail) {
  ServiceEvents::Record("push", {{"action", "post"}, {"request", request}, {"ok", false}, {"error", "no endpoint"}});
  fail("no push endpoint");
}

namespace PushService {
namespace {

struct State {
  std::unique_ptr<PushClient> client = std::make_unique<UnreachablePushClient>();
  OpenedHandler handler;
  std::deque<Json> kept;
};

State& S() {
  static State s;
  return s;
}

constexpr size_t kMaxKept = 16;

}  // namespace

PushClient& Client() { return *S().client; }

void SetClient(std::unique_ptr<PushClient> client) {
  // A null client puts the unreachable one back, so Client still has an object to refer to.
  S().client = client ? std::move(client) : std::make_unique<UnreachablePushClient>();
}

std::string CheckOpened(const Json& n) {
  if (!n.is_object()) return "an opened notification is a JSON object {\"id\":ID,\"data\":{...}}";
  auto id = n.find("id");
  if (id == n.end()) return "an opened notification needs an \"id\"";
  if (id->is_string()) {
    const std::string& s = id->get_ref<const std::string&>();
    if (s.empty() || s.size() > 64) return "\"id\" must be 1 to 64 characters";
    for (unsigned char c : s)
      if (c < 0x21 || c > 0x7e) return "\"id\" must be printable characters without spaces";
  } else if (!id->is_number_integer()) {
    // A number such as 3.0 is refused too, since the JSON library parses it as floating point.
    return "\"id\" must be a string or a whole number";
  }
  if (auto d = n.find("data"); d != n.end() && !d->is_object() && !d->is_null())
    return "\"data\" must be an object";
  return "";
}

std::string OpenedId(const Json& n) {
  const Json& id = n.at("id");
  return id.is_string() ? id.get<std::string>() : id.dump();
}

void Open(const Json& notification) {
  if (std::string why = CheckOpened(notification); !why.empty()) throw std::invalid_argument(why);
  ServiceEvents::Record("push", {{"action", "opened"}, {"notification", notification}});
  State& s = S();
  if (s.handler) {
    OpenedHandler h = s.handler;  // the handler may replace itself
    h(notification);
    return;
  }
  // At most 16 wait; the oldest gives way to a new one.
  if (s.kept.size() >= kMaxKept) s.kept.pop_front();
  s.kept.push_back(notification);
}

void SetOpenedHandler(OpenedHandler handler) {
  State& s = S();
  s.handler = std::move(handler);
  // The handler is read again on each turn because it may detach or replace itself; if it
  // detaches, the rest stay kept. Each item leaves the queue before its call, so a nested
  // SetOpenedHandler cannot deliver it twice.
  while (s.handler && !s.kept.empty()) {
    Json n = std::move(s.kept.front());
    s.kept.pop_front();
    OpenedHandler h = s.handler;
    h(n);
  }
}

void RegisterDriverCommands() {
  Driver::AddCommand("notification_opened", [](Driver&, const Json& req) {
    Json n = Json::object();
    if (req.contains("id")) n["id"] = req["id"];
    if (req.contains("data")) n["data"] = req["data"];
    if (std::string why = CheckOpened(n); !why.empty()) throw DriverError(why);
    // Read before Open, because the handler may detach itself while it runs.
    bool delivered = static_cast<bool>(S().handler);
    Open(n);
    return Json{{"delivered", delivered}};
  });
}

void ResetForTesting() {
  State& s = S();
  s.client = std::make_unique<UnreachablePushClient>();
  s.handler = nullptr;
  s.kept.clear();
}

}  // namespace PushService
}  // namespace kestrel
