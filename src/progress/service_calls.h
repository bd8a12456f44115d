#pragma once
// Calls to a class by its type name, through the field registry: for the service layer's
// singletons (the ad scheduler `AdManager`, the web-view bridge `WebViewController`, ...) that
// a scene may lack or that a build may not have yet, so a caller builds and runs without them.
// Every call reports whether it reached a live target and skips otherwise. A class whose
// header the caller may include (see the dependency table in README.md) is called directly.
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

}  // namespace kestrel::service
