#pragma once
// Sandbox of the engine vendor's ad network: supported or not on this device; initialise with
// the game id; the default placement (a skippable interstitial video) asked whether ready and
// shown; a named placement (the reward video) shown without asking. Each show ends in one
// result given to its callback: failed (0), skipped (1) or finished (2).
#include <functional>
#include <string>

namespace kestrel::vendor_ads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

const char* ResultName(ShowResult r);  // "failed", "skipped", "finished"

bool IsSupported();
void Initialize(const std::string& gameId);
bool IsInitialized();
// The default placement.
bool IsReady();
void Show(const ShowOptions& options);
void Show(const std::string& placementId, const ShowOptions& options);

void Reset();

}  // namespace kestrel::vendor_ads
