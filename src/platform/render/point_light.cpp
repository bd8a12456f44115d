/*
 * Lists enabled lamps in an ActiveList and exposes their settings to reflection. Both disabling
 * and destruction remove the pointer, so code walking the list does not meet a destroyed lamp.
 */
#include "platform/render/point_light.h"

#include "platform/core/field_registry.h"
#include "platform/core/active_list.h"

namespace kestrel {

void PointLight::OnEnable() { ActiveList<PointLight>::Add(this); }
void PointLight::OnDisable() { ActiveList<PointLight>::Remove(this); }
PointLight::~PointLight() { ActiveList<PointLight>::Remove(this); }

void PointLight::Reflect(Reflector<PointLight>& r) {
  r.Field("color", &PointLight::color).Field("range", &PointLight::range).Field("intensity", &PointLight::intensity)
      .Field("lightsOwnModel", &PointLight::lightsOwnModel);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::PointLight)
