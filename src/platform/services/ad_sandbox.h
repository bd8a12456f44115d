#pragma once
// The three in-process sandbox ad networks share this: their behaviour settings (fill, load
// time, what the viewer does), the clock their loads and shows run on, and the record of every
// SDK call and event (services events of kind "ad"). Each network's own calls and events live
// in its file (admob_sandbox.h, ironsource_sandbox.h, vendor_ads_sandbox.h).
//
// Everything runs on the main thread: a network's answer is a task due at some real time,
// run after the frame's Update once it is due. Adverts and their overlay never hold a frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kestrel {

enum class AdNetwork { admob, ironsource, vendor };
enum class AdFormat { interstitial, video };
// What the viewer of a reward video does in a headless run (in a window the player decides);
// `fail` makes the show itself fail (at the vendor network, whose adverts are all videos, the
// interstitial's too).
enum class VideoOutcome { complete, skip, fail };

const char* AdNetworkName(AdNetwork n);  // "admob", "ironsource", "vendor"
const char* AdFormatName(AdFormat f);    // "interstitial", "video"

struct AdNetworkBehaviour {
  bool supported = true;         // the SDK works on this device
  bool interstitialFill = true;  // a load gets an interstitial
  bool videoFill = true;         // a load gets a reward video
  double loadSeconds = 0.5;      // real seconds from a load to its answer
  VideoOutcome videoOutcome = VideoOutcome::complete;
  bool rewardAfterClose = false;  // the reward signal comes after the closed signal
  double showSeconds = 2;         // headless: an advert stays open this long, then closes itself
  bool repeatEvents = false;      // a misbehaving network: every signal after a show comes twice
};

namespace AdSandbox {

using Json = nlohmann::json;

AdNetworkBehaviour& Behaviour(AdNetwork n);
// Every network back to the defaults; forgets pending loads of the current world's sandbox.
void Reset();
// {"admob":{...},"ironsource":{...},"vendor":{...}}, each with the members of
// AdNetworkBehaviour. Throws std::invalid_argument naming the bad member; nothing changes then.
void Apply(const Json& settings);
void ApplyTo(AdNetwork n, const Json& set);
Json ToJson(AdNetwork n);
// "admob" → admob; false for an unknown name.
bool ParseNetwork(std::string_view name, AdNetwork& out);

// Headless and driver runs script the viewer; a window lets the player close and skip.
void SetInteractive(bool on);
bool interactive();

// Runs `task` once `delaySeconds` of real time have passed (after the frame's Update), in the
// current world; a world that ends drops its tasks. Tasks due together run in order.
void After(double delaySeconds, std::function<void()> task);
// Real seconds of the current world's clock (the virtual clock in fixed-frame runs).
double Now();

// services events of kind "ad".
void RecordCall(AdNetwork n, AdFormat f, std::string_view call, Json extra = Json::object());
void RecordEvent(AdNetwork n, AdFormat f, std::string_view event, Json extra = Json::object());

// Adds {"cmd":"ad_sandbox","network":N,"set":{...}} (see docs/automation.md).
void RegisterDriverCommands();

}  // namespace AdSandbox

}  // namespace kestrel
