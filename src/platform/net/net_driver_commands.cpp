#include "platform/net/net_driver_commands.h"

#include <cmath>

#include "platform/driver/driver.h"
#include "platform/net/http.h"

namespace kestrel {

void RegisterNetDriverCommands() {
  // Runs frames at the real clock until no request is in flight at the end of a frame.
  Driver::AddCommand("net_wait", [](Driver& d, const Json& req) {
    const double timeout = Driver::RequireNumber(req, "timeout");
    if (!(timeout >= 0 && timeout <= 600)) throw DriverError("\"timeout\" must be 0 to 600 seconds");
    const auto n = static_cast<int64_t>(std::ceil(timeout / d.frameSeconds() - 1e-9));
    const int64_t frames = d.RunFramesRealtime(std::max<int64_t>(n, 1), [] { return Http::InFlight() == 0; });
    return Json{{"idle", Http::InFlight() == 0}, {"frames", frames}};
  });
}

}  // namespace kestrel
