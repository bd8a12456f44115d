#include "combat/soldier.h"

namespace kestrel {
KESTREL_REGISTER(Soldier)
}  // namespace kestrel
