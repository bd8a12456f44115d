/*
 * Holds the settings of the three sandbox networks, runs their delayed answers and records their
 * calls and events. Settings live in one process-wide array indexed by network; JSON from Apply,
 * ApplyTo or the driver command is checked by Parsed on a copy before it replaces anything.
 * Delayed work goes through After into a clock system that belongs to the current world, which
 * runs what is due after that world's Update. Due times and Now use the same realtime clock, so
 * they compare directly.
 */
#include "platform/services/ad_sandbox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/driver/driver.h"
#include "platform/services/service_events.h"

namespace kestrel {

const char* AdNetworkName(AdNetwork n) {
  switch (n) {
    case AdNetwork::admob: return "admob";
    case AdNetwork::ironsource: return "ironsource";
    case AdNetwork::vendor: return "vendor";
  }
  return "?";
}

const char* AdFormatName(AdFormat f) { return f == AdFormat::interstitial ? "interstitial" : "video"; }

namespace {

// Indexed by the enum's value, so the array's size must grow with AdNetwork. Being a local static,
// it is constructed on first use.
std::array<AdNetworkBehaviour, 3>& Behaviours() {
  static std::array<AdNetworkBehaviour, 3> b{};
  return b;
}

// Kept apart from the settings: Reset does not change it.
bool interactiveRun = false;

const char* OutcomeName(VideoOutcome o) {
  switch (o) {
    case VideoOutcome::complete: return "complete";
    case VideoOutcome::skip: return "skip";
    case VideoOutcome::fail: return "fail";
  }
  return "?";
}

// The tasks of one world, run after its Update; dropped with the world.
class AdSandboxClock : public EngineSystem {
 public:
  // `order` counts up with each Add and breaks ties between equal due times.
  struct Task {
    double due;
    uint64_t order;
    std::function<void()> run;
  };

  void Add(double due, std::function<void()> run) { tasks_.push_back({due, order_++, std::move(run)}); }
  // Drops the tasks still waiting. Those AfterUpdate has already taken out for the current frame
  // are in its own list and still run.
  void Clear() { tasks_.clear(); }

  void AfterUpdate() override {
    const double now = AdSandbox::Now();
    // Tasks added while running wait for the next frame even when due at once, so a
    // network never answers inside the call that asked it.
    std::vector<Task> due;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
      // The small tolerance keeps a rounding error in the sum of time and delay from holding a
      // task back a frame: in doubles 0.1 + 0.2 comes out slightly above 0.3. Due tasks are moved
      // out before any runs, so a task may call After without disturbing this loop.
      if (it->due <= now + 1e-9) {
        due.push_back(std::move(*it));
        it = tasks_.erase(it);
      } else {
        ++it;
      }
    }
    // std::sort does not keep equal elements in place, hence the second key. Tasks added as 2.0,
    // 1.5, 1.5 run second, third, first.
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Task& t : due) {
      // One handler's standard exception is logged and the remaining due tasks still run; they
      // have left tasks_ already and would otherwise be lost.
      try {
        t.run();
      } catch (const std::exception& e) {
        LogError("Ad sandbox: a network callback failed: ", e.what());
      }
    }
  }

 private:
  std::vector<Task> tasks_;
  uint64_t order_ = 0;
};

// Null without a world, or when there is no clock yet and `create` is false. Reset passes false,
// since a world without a clock has nothing to forget.
AdSandboxClock* Clock(bool create) {
  World* w = World::current();
  if (!w) return nullptr;
  if (auto* c = w->GetSystem<AdSandboxClock>()) return c;
  return create ? &w->AddSystem(std::make_unique<AdSandboxClock>()) : nullptr;
}

// Reads the members of `set` into a copy of `b`; throws naming the first bad one.
AdNetworkBehaviour Parsed(AdNetworkBehaviour b, const nlohmann::json& set, const char* network) {
  if (!set.is_object()) throw std::invalid_argument(std::string(network) + ": expected an object of settings");
  auto where = [&](const std::string& key) { return std::string(network) + "." + key; };
  auto flag = [&](const std::string& key, const nlohmann::json& v) {
    if (!v.is_boolean()) throw std::invalid_argument(where(key) + " must be true or false");
    return v.get<bool>();
  };
  auto seconds = [&](const std::string& key, const nlohmann::json& v) {
    // Whole numbers pass too, and both ends are allowed: 0 answers at the next run of the clock,
    // 3600 is an hour.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 3600)
      throw std::invalid_argument(where(key) + " must be seconds from 0 to 3600");
    return v.get<double>();
  };
  for (const auto& [key, v] : set.items()) {
    if (key == "supported") b.supported = flag(key, v);
    else if (key == "interstitialFill") b.interstitialFill = flag(key, v);
    else if (key == "videoFill") b.videoFill = flag(key, v);
    else if (key == "rewardAfterClose") b.rewardAfterClose = flag(key, v);
    else if (key == "repeatEvents") b.repeatEvents = flag(key, v);
    else if (key == "loadSeconds") b.loadSeconds = seconds(key, v);
    else if (key == "showSeconds") b.showSeconds = seconds(key, v);
    else if (key == "videoOutcome") {
      const std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "complete") b.videoOutcome = VideoOutcome::complete;
      else if (s == "skip") b.videoOutcome = VideoOutcome::skip;
      else if (s == "fail") b.videoOutcome = VideoOutcome::fail;
      else throw std::invalid_argument(where(key) + " must be \"complete\", \"skip\" or \"fail\"");
    } else {
      throw std::invalid_argument(where(key) + " is not a setting (supported, interstitialFill, videoFill, loadSeconds, "
                                               "videoOutcome, rewardAfterClose, showSeconds, repeatEvents)");
    }
  }
  return b;
}

}  // namespace

namespace AdSandbox {

AdNetworkBehaviour& Behaviour(AdNetwork n) { return Behaviours()[static_cast<size_t>(n)]; }

void Reset() {
  Behaviours() = {};
  if (AdSandboxClock* c = Clock(false)) c->Clear();
}

// Names must match exactly, including case. `out` is written only on success, so callers must not
// read it after false.
bool ParseNetwork(std::string_view name, AdNetwork& out) {
  for (AdNetwork n : {AdNetwork::admob, AdNetwork::ironsource, AdNetwork::vendor})
    if (name == AdNetworkName(n)) {
      out = n;
      return true;
    }
  return false;
}

void Apply(const Json& settings) {
  if (!settings.is_object())
    throw std::invalid_argument("expected an object with the members admob, ironsource, vendor");
  // All changes gather in a copy, so a throw at a later network also discards the earlier ones: a
  // good admob entry followed by a bad vendor entry leaves admob as it was. Networks and members
  // not named keep their current values.
  std::array<AdNetworkBehaviour, 3> next = Behaviours();
  for (const auto& [name, set] : settings.items()) {
    AdNetwork n;
    if (!ParseNetwork(name, n)) throw std::invalid_argument("unknown network \"" + name + "\" (admob, ironsource, vendor)");
    next[static_cast<size_t>(n)] = Parsed(next[static_cast<size_t>(n)], set, AdNetworkName(n));
  }
  Behaviours() = next;
}

// Parsed works on its own copy and the assignment happens after it returns, so a bad member leaves
// the network's settings whole.
void ApplyTo(AdNetwork n, const Json& set) { Behaviour(n) = Parsed(Behaviour(n), set, AdNetworkName(n)); }

// Uses the same member names and outcome words that Parsed accepts, so the result can be passed
// back to ApplyTo. A new setting has to be added in both places.
Json ToJson(AdNetwork n) {
  const AdNetworkBehaviour& b = Behaviour(n);
  return {{"supported", b.supported},
          {"interstitialFill", b.interstitialFill},
          {"videoFill", b.videoFill},
          {"loadSeconds", b.loadSeconds},
          {"videoOutcome", OutcomeName(b.videoOutcome)},
          {"rewardAfterClose", b.rewardAfterClose},
          {"showSeconds", b.showSeconds},
          {"repeatEvents", b.repeatEvents}};
}

void SetInteractive(bool on) { interactiveRun = on; }
bool interactive() { return interactiveRun; }

double Now() {
  World* w = World::current();
  return w ? w->time().realtime : 0;
}

void After(double delaySeconds, std::function<void()> task) {
  // Without a current world the task is dropped without running. A negative delay counts as 0: at
  // time 10, a delay of 0.5 is due at 10.5 and one of -1 at 10.
  if (AdSandboxClock* c = Clock(true)) c->Add(Now() + std::max(0.0, delaySeconds), std::move(task));
}

void RecordCall(AdNetwork n, AdFormat f, std::string_view call, Json extra) {
  // Anything but an object is replaced by an empty one, since members are added by key. The three
  // keys set here overwrite the same keys in `extra`.
  if (!extra.is_object()) extra = Json::object();
  extra["network"] = AdNetworkName(n);
  extra["format"] = AdFormatName(f);
  extra["call"] = std::string(call);
  ServiceEvents::Record("ad", extra);
}

void RecordEvent(AdNetwork n, AdFormat f, std::string_view event, Json extra) {
  if (!extra.is_object()) extra = Json::object();
  extra["network"] = AdNetworkName(n);
  extra["format"] = AdFormatName(f);
  extra["event"] = std::string(event);
  ServiceEvents::Record("ad", extra);
}

void RegisterDriverCommands() {
  Driver::AddCommand("ad_sandbox", [](Driver&, const Json& req) -> Json {
    AdNetwork n;
    const std::string name = Driver::RequireString(req, "network");
    if (!ParseNetwork(name, n))
      throw DriverError("unknown network \"" + name + "\" (admob, ironsource, vendor)");
    // Without `set` the command only reads. The reply is built after the change, so it shows the
    // settings now in force.
    if (req.contains("set")) {
      try {
        ApplyTo(n, req["set"]);
      } catch (const std::invalid_argument& e) {
        // Rethrown as the driver's own error type with the same text, which names the bad member.
        throw DriverError(e.what());
      }
    }
    return {{"network", name}, {"settings", ToJson(n)}};
  });
}

}  // namespace AdSandbox

}  // namespace kestrel
