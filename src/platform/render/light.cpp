/*
 * Keeps the enabled lights in a shared list and takes the first one in the current world as the
 * sun.
 */
#include "platform/render/light.h"

#include "platform/core/field_registry.h"
#include "platform/core/active_list.h"

namespace kestrel {

void Light::OnEnable() { ActiveList<Light>::Add(this); }
void Light::OnDisable() { ActiveList<Light>::Remove(this); }
// Also removed here, so the list keeps no pointer to a destroyed light.
Light::~Light() { ActiveList<Light>::Remove(this); }

Light* Light::sun() {
  for (Light* l : ActiveList<Light>::items())
    if (&l->world() == World::current()) return l;
  return nullptr;
}

void Light::Reflect(Reflector<Light>& r) {
  r.Field("color", &Light::color).Field("intensity", &Light::intensity);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::Light)
