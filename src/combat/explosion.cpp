/*
 * Turns each switch-on of the object into one shared blast, or nothing without ImpactEffects.
 */
#include "combat/explosion.h"

#include "combat/impact_effects.h"
#include "platform/core/transform.h"

namespace kestrel {

void Explosion::OnEnable() {
  if (ImpactEffects* fx = ImpactEffects::instance.get()) fx->Blast(transform().position());
}

KESTREL_REGISTER(Explosion)

}  // namespace kestrel
