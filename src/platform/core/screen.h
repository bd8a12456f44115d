#pragma once
// Size of the game's screen in pixels. Headless runs keep the 1280x720 reference.
namespace kestrel::Screen {

inline constexpr int kReferenceWidth = 1280;
inline constexpr int kReferenceHeight = 720;

int width();
int height();
void SetSize(int w, int h);  // the window back end calls this on resize
bool fullScreen();
// Asks the window back end to switch; headless it only records the wish.
void SetFullScreen(bool on);

}  // namespace kestrel::Screen
