/*
 * Lists enabled occluders in an ActiveList and exposes the box's centre and size to reflection;
 * the destructor also removes the pointer, so the list does not outlive it.
 */
#include "platform/render/occluder.h"

#include "platform/core/active_list.h"
#include "platform/core/field_registry.h"

namespace kestrel {

void Occluder::OnEnable() { ActiveList<Occluder>::Add(this); }
void Occluder::OnDisable() { ActiveList<Occluder>::Remove(this); }
Occluder::~Occluder() { ActiveList<Occluder>::Remove(this); }

void Occluder::Reflect(Reflector<Occluder>& r) { r.Field("center", &Occluder::center).Field("size", &Occluder::size); }

}  // namespace kestrel

KESTREL_REGISTER(kestrel::Occluder)
