// The renderer's test scene in a real window (or under Xvfb): checks the window, the
// context, the full-screen keys and screenshots by eye.
#include <cstdlib>
#include <cstring>
#include <string>

#include "level_scene.h"
#include "platform/app/window_app.h"

using namespace kestrel;

int main(int argc, char** argv) {
  AppOptions o;
  bool overview = false;
  o.title = "Kestrel render demo";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) o.maxFrames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) o.screenshotAtEnd = argv[++i];
    else if (!std::strcmp(argv[i], "--fps")) o.showFps = true;
    else if (!std::strcmp(argv[i], "--novsync")) o.vsync = false;
    else if (!std::strcmp(argv[i], "--overview")) overview = true;
  }
  World w;
  auto scene = testscene::BuildLevelScene(w);
  if (overview) {
    // High above the road, looking down at the bike: shows roofs, culling and lighting.
    scene.camera->transform().setPosition({-40, 45, -70});
    scene.camera->transform().LookAt(scene.bike->transform().position());
  }
  return RunWindowed(w, o);
}
