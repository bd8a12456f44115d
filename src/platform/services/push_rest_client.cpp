/*
 * Registers the device with a push service over HTTP, hands out its ids and posts notifications.
 * Initialize reuses a saved player id when it belongs to the same application id, otherwise it
 * sends a registration; GetIds calls made meanwhile wait in the shared state and are answered when
 * the response comes, whether it succeeded or not. The response handlers do not hold the client
 * itself, so they can outlive it. CheckEndpoint stands apart and produces the address the
 * constructor takes.
 */
#include "platform/services/push_rest_client.h"

#include <iomanip>
#include <random>
#include <sstream>

#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/services/service_events.h"
#include "platform/store/saved_state.h"

namespace kestrel {
namespace {

// Four draws of eight zero-padded hex digits give 32 characters; a draw of 0x1f becomes 0000001f.
// The width applies to one output only, so it is set again on each turn.
std::string NewIdentifier() {
  std::random_device rd;
  std::ostringstream s;
  for (int i = 0; i < 4; ++i) s << std::hex << std::setw(8) << std::setfill('0') << rd();
  return s.str();
}

// Accepts 1 to 128 bytes from 0x21 to 0x7e, so no spaces, control or non-ASCII characters. It is
// applied to the ids read from the saved state and to the id the server sends.
bool PlainId(const std::string& s) {
  if (s.empty() || s.size() > 128) return false;
  for (unsigned char c : s)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

}  // namespace

RestPushClient::RestPushClient(std::string endpoint) : endpoint_(std::move(endpoint)) {}

void RestPushClient::Initialize(const std::string& appId) {
  appId_ = appId;
  ServiceEvents::Record("push", {{"action", "init"}, {"appId", appId}, {"endpoint", endpoint_}});
  std::string identifier = SavedState::GetString(kIdentifierKey);
  if (!PlainId(identifier)) {
    identifier = NewIdentifier();
    SavedState::SetString(kIdentifierKey, identifier);
  }
  if (appId.empty()) {
    Log("Push service: no application id, the device is not registered");
    return;
  }
  const std::string saved = SavedState::GetString(kPlayerIdKey);
  // A saved id counts only for the application it was issued for; a changed application id leads
  // to a new registration.
  if (PlainId(saved) && SavedState::GetString(kPlayerAppKey) == appId) {
    shared_->ids = {saved, identifier};
    return;
  }
  shared_->registering = true;
  Json body{{"app_id", appId}, {"device_type", "desktop"}, {"identifier", identifier}};
  std::weak_ptr<Shared> weak = shared_;
  Http::PostJson(endpoint_ + "/players", body.dump(), [weak, body, identifier, appId](const Http::Request& r) {
    std::string playerId;
    std::string why = r.error();
    if (r.ok()) {
      Json answer = Json::parse(r.body(), nullptr, false);
      if (answer.is_object() && answer.value("success", false) == true && answer.contains("id") &&
          answer["id"].is_string() && PlainId(answer["id"].get<std::string>()))
        playerId = answer["id"].get<std::string>();
      else
        why = "the answer is not {\"success\":true,\"id\":PLAYER_ID}";
    }
    // Recorded before the client's state is looked up, so the outcome is logged even when the
    // client is gone.
    ServiceEvents::Record("push", {{"action", "register"}, {"request", body}, {"ok", !playerId.empty()},
                                   {"status", r.status()}, {"error", playerId.empty() ? why : ""}});
    std::shared_ptr<Shared> s = weak.lock();
    if (!s) return;
    if (playerId.empty()) {
      LogWarning("Push service: registering the device failed (", why, ")");
    } else {
      SavedState::SetString(kPlayerIdKey, playerId);
      SavedState::SetString(kPlayerAppKey, appId);
      s->ids = {playerId, identifier};
    }
    // Cleared, and the list moved out, before any callback runs: a callback that calls GetIds is
    // then answered at once and cannot disturb the loop.
    s->registering = false;
    std::vector<IdsCallback> waiting = std::move(s->waiting);
    s->waiting.clear();
    const PushDeviceIds ids = s->ids;
    for (IdsCallback& cb : waiting) {
      ServiceEvents::Record("push", {{"action", "ids"}, {"playerId", ids.playerId}, {"pushToken", ids.pushToken}});
      cb(ids);
    }
  });
}

void RestPushClient::GetIds(IdsCallback done) {
  if (shared_->registering) {
    shared_->waiting.push_back(std::move(done));
    return;
  }
  const PushDeviceIds ids = shared_->ids;
  ServiceEvents::Record("push", {{"action", "ids"}, {"playerId", ids.playerId}, {"pushToken", ids.pushToken}});
  done(ids);
}

void RestPushClient::PostNotification(const Json& request, DoneCallback ok, FailCallback fail) {
  Json body = request;
  // Overwrites an app_id already in the request.
  body["app_id"] = appId_;
  Http::PostJson(endpoint_ + "/notifications", body.dump(),
                 [body, ok = std::move(ok), fail = std::move(fail)](const Http::Request& r) {
                   ServiceEvents::Record("push", {{"action", "post"}, {"request", body}, {"ok", r.ok()},
                                                  {"status", r.status()}, {"error", r.error()}});
                   if (r.ok())
                     ok();
                   else
                     fail(r.error());
                 });
}

namespace PushService {

std::string CheckEndpoint(const std::string& url, std::string& error) {
  const bool https = url.rfind("https://", 0) == 0;
  if (!https && url.rfind("http://", 0) != 0) {
    error = "a push endpoint starts with https:// (or http:// for a local host)";
    return "";
  }
  const size_t hostStart = https ? 8 : 7;
  std::string rest = url.substr(hostStart);
  if (rest.find_first_of("?#@ \t\r\n") != std::string::npos) {
    error = "a push endpoint has no user part, query or fragment";
    return "";
  }
  std::string host = rest.substr(0, rest.find('/'));
  std::string name = host;
  // An IPv6 host keeps its brackets, so "[::1]:8080" gives "[::1]"; without a closing bracket npos
  // + 1 wraps to 0, the name comes out empty and is refused below. Other hosts are cut at the
  // colon: "localhost:8080" gives "localhost".
  if (!name.empty() && name.front() == '[')
    name = name.substr(0, name.find(']') + 1);
  else
    name = name.substr(0, name.find(':'));
  if (name.empty()) {
    error = "a push endpoint needs a host";
    return "";
  }
  if (!https && name != "127.0.0.1" && name != "localhost" && name != "[::1]") {
    error = "plain http is only for a local host; use https://";
    return "";
  }
  std::string out = url;
  while (out.size() > hostStart && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace PushService
}  // namespace kestrel
