// A local push service for trying the game's return notifications by hand: registers devices
// (POST /players), queues notifications (POST /notifications) and lists what is queued and
// when it is due (GET /notifications[?pending_at=UNIX_SECONDS][&player=ID]). Listens on the
// loopback only; everything lives in memory until it stops.
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

struct Notification {
  std::string id;
  std::string player;
  std::string text;
  // Arbitrary JSON from the sender, kept as it came; null when the request had no data.
  Json data;
  // The send_after text exactly as received, echoed by List, while due holds the same moment as a
  // number for filtering and sorting.
  std::string sendAfter;
  long long due = 0;  // unix seconds
};

// Guards the two containers and both counters below. httplib runs handlers on worker threads, so
// each handler takes it before touching them and holds it until its answer is built.
std::mutex mutex;
std::map<std::string, std::string> players;  // identifier -> player id
std::vector<Notification> queued;
int nextPlayer = 1;
int nextNotification = 1;

// "Wed, 03 Mar 2027 06:30:00 GMT" -> unix seconds.
std::optional<long long> ParseHttpDate(const std::string& s) {
  static const char* kMon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char day[4] = {}, mon[4] = {};
  int d, y, h, mi, se;
  char tail[4] = {};
  // The length test runs first, so s[3] below is always in range. Each %3s fits its four-byte
  // buffer with the terminator, and all eight fields must convert.
  if (s.size() != 29 || std::sscanf(s.c_str(), "%3s, %d %3s %d %d:%d:%d %3s", day, &d, mon, &y, &h, &mi, &se, tail) != 8)
    return std::nullopt;
  if (std::string(tail) != "GMT" || s[3] != ',') return std::nullopt;
  // Stays -1 when no month name matches, which the range check then refuses; the comparison is
  // case-sensitive.
  int m = -1;
  for (int i = 0; i < 12; ++i)
    if (std::string(mon) == kMon[i]) m = i;
  if (m < 0 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  // timegm reads the fields as UTC, whereas mktime would apply the machine's time zone. The
  // example above gives tm_year 127 and tm_mon 2, and comes out as 1804055400.
  return static_cast<long long>(timegm(&tm));
}

void Answer(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, const std::string& why) { Answer(res, 400, Json{{"errors", Json::array({why})}}); }

void Players(const httplib::Request& req, httplib::Response& res) {
  // With exceptions turned off, malformed JSON yields a discarded value, which is not an object,
  // so the next check refuses it too.
  Json body = Json::parse(req.body, nullptr, false);
  if (!body.is_object()) return Refuse(res, "the body must be a JSON object");
  if (!body.contains("app_id") || !body["app_id"].is_string() || body["app_id"].get<std::string>().empty())
    return Refuse(res, "app_id is required");
  if (!body.contains("identifier") || !body["identifier"].is_string() || body["identifier"].get<std::string>().empty())
    return Refuse(res, "identifier is required");
  std::lock_guard lock(mutex);
  // operator[] inserts an empty string for a new identifier, and that emptiness marks it as
  // needing an id. Registering the same identifier again returns the id it already has.
  std::string& id = players[body["identifier"].get<std::string>()];
  if (id.empty()) id = "sandbox-player-" + std::to_string(nextPlayer++);
  std::cout << "player " << id << " (" << body.value("device_type", "?") << ", app " << body["app_id"].get<std::string>()
            << ")" << std::endl;
  Answer(res, 200, Json{{"success", true}, {"id", id}});
}

void Post(const httplib::Request& req, httplib::Response& res) {
  Json body = Json::parse(req.body, nullptr, false);
  if (!body.is_object()) return Refuse(res, "the body must be a JSON object");
  if (!body.contains("app_id") || !body["app_id"].is_string()) return Refuse(res, "app_id is required");
  // A missing key becomes null and fails the type check below. The const reference keeps the
  // returned temporary alive to the end of the function.
  const Json& contents = body.value("contents", Json());
  if (!contents.is_object() || !contents.contains("en") || !contents["en"].is_string())
    return Refuse(res, "contents.en is required");
  const Json& to = body.value("include_player_ids", Json());
  if (!to.is_array() || to.size() != 1 || !to[0].is_string()) return Refuse(res, "include_player_ids needs one player id");
  // Stays empty when send_after is absent, is not a string or does not parse, so one refusal
  // covers all three.
  std::optional<long long> due;
  if (body.contains("send_after") && body["send_after"].is_string()) due = ParseHttpDate(body["send_after"]);
  if (!due) return Refuse(res, "send_after must read like \"Wed, 03 Mar 2027 06:30:00 GMT\"");
  std::lock_guard lock(mutex);
  bool known = false;
  // The map is keyed by identifier, not by player id, so finding an id means scanning the values.
  for (const auto& [identifier, id] : players) known = known || id == to[0].get<std::string>();
  if (!known) return Refuse(res, "unknown player " + to[0].get<std::string>());
  // The number is taken only after every check has passed, so refused requests leave no gaps in
  // the ids.
  Notification n{std::to_string(nextNotification++), to[0], contents["en"], body.value("data", Json()),
                 body["send_after"], *due};
  std::cout << "queued " << n.id << " for " << n.player << " at " << n.sendAfter << ": \"" << n.text << "\""
            << (n.data.is_null() ? "" : " data " + n.data.dump()) << std::endl;
  queued.push_back(n);
  Answer(res, 200, Json{{"id", n.id}, {"recipients", 1}});
}

void List(const httplib::Request& req, httplib::Response& res) {
  // With no pending_at, the zero lets through everything due after the 1970 epoch.
  long long pendingAt = 0;
  if (req.has_param("pending_at")) {
    try {
      pendingAt = std::stoll(req.get_param_value("pending_at"));
    } catch (const std::exception&) {
      return Refuse(res, "pending_at must be unix seconds");
    }
  }
  std::string player = req.has_param("player") ? req.get_param_value("player") : "";
  std::lock_guard lock(mutex);
  // Pointers into queued stay valid because the lock keeps Post from growing the vector until the
  // answer is built.
  std::vector<const Notification*> list;
  // The comparison is strict: a notification due at 1000 is listed for pending_at=999 but not for
  // 1000.
  for (const Notification& n : queued)
    if (n.due > pendingAt && (player.empty() || n.player == player)) list.push_back(&n);
  // Earliest first; notifications due in the same second keep the order in which they were queued.
  std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->due < b->due; });
  Json out = Json::array();
  for (const Notification* n : list)
    out.push_back({{"id", n->id}, {"player", n->player}, {"text", n->text}, {"data", n->data},
                   {"send_after", n->sendAfter}, {"due_unix", n->due}});
  Answer(res, 200, Json{{"notifications", out}});
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8089;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A trailing --port without a value falls through to the usage text and exit code 2.
    if (a == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else {
      std::cerr << "usage: kestrel-push-sandbox [--port N]   (default 8089, loopback only)\n";
      return a == "--help" ? 0 : 2;
    }
  }
  httplib::Server server;
  server.set_payload_max_length(64 * 1024);
  server.Post("/players", Players);
  server.Post("/notifications", Post);
  server.Get("/notifications", List);
  // Binding apart from listening lets a busy port be reported with exit code 1, and the address
  // below is printed only once the port is held.
  if (!server.bind_to_port("127.0.0.1", port)) {
    std::cerr << "kestrel-push-sandbox: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::cout << "push sandbox on http://127.0.0.1:" << port << "  (game: --push-endpoint http://127.0.0.1:" << port
            << ")\nlist: curl 'http://127.0.0.1:" << port << "/notifications?pending_at='$(date +%s)" << std::endl;
  // Blocks while serving requests, so the routes have to be registered before this point.
  server.listen_after_bind();
  return 0;
}
