#pragma once
// Reaching the components of other subsystems (ads, sound, menu hand-over values, bike
// controls, targets, train) through the field registry by type name. The
// level code thus builds and runs whether or not those subsystems are present, and every
// call tolerates their absence: a missing type, object, field or operation skips the step.
#include <optional>
#include <string_view>

#include "platform/core/field_registry.h"

namespace kestrel::peer {

// First live component of that type on the object (null when the object is null).
Component* Find(const GameObject* go, std::string_view typeName);
// Active components of that type in the scene, in scene order.
std::vector<Component*> FindAll(World& world, std::string_view typeName);

std::optional<Json> Get(Component* c, std::string_view field);
// False when the component, the field or the conversion is missing.
bool Set(Component* c, std::string_view field, const Json& value);
// Calls a registered operation; false when it is missing or refused its arguments.
bool Call(Component* c, std::string_view method, const Json& args = Json::array());

std::optional<Json> GetStatic(std::string_view typeName, std::string_view field);
// The live component a class-wide handle (`instance`, `_instance`) points at, if any.
// (Operations are only ever called on a component: the registry does not say which of a
// type's operations are class-wide.)
Component* Instance(std::string_view typeName, std::string_view field = "instance");

}  // namespace kestrel::peer
