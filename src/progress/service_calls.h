#pragma once
// The one seam to the service layer, whose classes (the ad scheduler `AdManager`, the web-view
// bridge `WebViewController`, ...) are not part of this code base. Menu and level reach them
// through the field registry by type name, so the game builds and runs without them; every
// call reports whether it reached a live target and skips otherwise. Classes of the game
// itself are always called directly, never through here.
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
