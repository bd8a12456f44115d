#include "vehicles/ai_control.h"

#include "platform/core/log.h"

namespace kestrel {

void AIControl::Awake() {
  Log("Calling Ai Script...");
  if (bikeSetting.automaticGear) NeutralGear = false;
}

KESTREL_REGISTER(AIControl)

}  // namespace kestrel
