// Any bytes as both remote configuration files (the common file and the category file),
// through the game's own readers into the service objects: nothing crashes, hangs or leaks,
// whatever a configuration host sends. Pictures the files name are asked for and dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/ad_manager.h"
#include "config/lc_more_games.h"
#include "config/web_view_controller.h"
#include "config/xml_reader.h"
#include "notifications/notification_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/net/http.h"
#include "platform/store/saved_state.h"

namespace {

using namespace kestrel;

struct Service {
  World world;
  XMLReader* reader = nullptr;
  Service() {
    LogSink::SetEcho(false);
    SavedState::SetString("IsGotWelcomeGift", "true");
    GameObject& go = world.CreateGameObject("AdManager");
    go.AddComponent<AdManager>().IsMenuLoaded = true;
    go.AddComponent<WebViewController>();
    go.AddComponent<NotificationController>();
    reader = &go.AddComponent<XMLReader>();
    world.CreateGameObject("LCMoreGames").AddComponent<LCMoreGames>();
    world.Step(1.0 / 60);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Service s;
  const std::string text(reinterpret_cast<const char*>(data), size);
  s.reader->ReadCommonText(text);
  s.reader->ReadCategoryText(text);
  s.world.Step(1.0 / 60);
  Http::CancelAll();
  return 0;
}
