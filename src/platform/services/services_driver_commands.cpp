/*
 * Answers the driver's "services" command with the recorded events whose seq is at least `since`
 * (0 when absent), plus a `next` value the caller can send back as `since` to get only later
 * events.
 */
#include "platform/services/services_driver_commands.h"

#include "platform/driver/driver.h"
#include "platform/services/service_events.h"

namespace kestrel {

void RegisterServicesDriverCommands() {
  Driver::AddCommand("services", [](Driver&, const Json& req) {
    int64_t since = req.contains("since") ? Driver::RequireInt(req, "since") : 0;
    if (since < 0) throw DriverError("\"since\" must not be negative");
    Json events = Json::array();
    for (Json& e : ServiceEvents::Since(since)) events.push_back(std::move(e));
    return Json{{"events", std::move(events)}, {"next", ServiceEvents::Next()}};
  });
}

}  // namespace kestrel
