#pragma once
// How the menu's screen buttons reach the game service: through the ad scheduler's
// pass-through operations (AdManager.ShowLeaderBoards / ShowAchievements), found by name so
// this folder needs no link to the ad layer. Where the scheduler is missing or has no such
// operation, the call goes straight to the controller, which is all the pass-through does.
// Each returns false when neither exists (a menu scene opened on its own).
namespace kestrel::PlayServicesCalls {

bool ShowLeaderBoards();
bool ShowAchievements();

}  // namespace kestrel::PlayServicesCalls
