/*
 * Exposes the target list and the empty EnableTraffic by name through reflection, and registers
 * the component.
 */
#include "vehicles/traffic_handler.h"

#include "platform/core/field_registry.h"

namespace kestrel {

void TrafficHandler::Reflect(Reflector<TrafficHandler>& r) {
  r.Field("allTrafficList", &TrafficHandler::allTrafficList).Method("EnableTraffic", &TrafficHandler::EnableTraffic);
}

KESTREL_REGISTER(TrafficHandler)

}  // namespace kestrel
