#pragma once
// Calls from the menu into subsystems that may be absent from a run (the ad scheduler, the
// web-view bridge, the level controller's class-wide flags). They go through the field
// registry by type name, so the menu builds and runs without them; every call reports
// whether it reached a live target and skips otherwise.
#include <optional>
#include <string_view>

#include "platform/core/field_registry.h"

namespace kestrel::service {

// The live component the class-wide `instance` of that type points at; null when the type,
// its field or the object is missing.
Component* Instance(std::string_view typeName);
// Calls an operation on the live instance; nullopt when there is no instance or operation.
std::optional<Json> CallInstance(std::string_view typeName, std::string_view method, const Json& args = Json::array());
// Reads a field of the live instance, or a class-wide field when the type has one by that name.
std::optional<Json> Read(std::string_view typeName, std::string_view field);
// Writes a class-wide field; false when the type or the field is missing.
bool SetStatic(std::string_view typeName, std::string_view field, const Json& value);

}  // namespace kestrel::service
