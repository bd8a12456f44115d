/*
 * Adds a log line at creation to the inherited bike model.
 */
#include "vehicles/ai_control.h"

#include "platform/core/log.h"

namespace kestrel {

void AIControl::OnCreate() { Log("Calling Ai Script..."); }

KESTREL_REGISTER(AIControl)

}  // namespace kestrel
