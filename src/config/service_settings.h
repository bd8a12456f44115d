#pragma once
// The service layer's own settings (assets/services.json, described in docs/services.md): the
// values the scene would give the service objects (AdManager, AdController,
// NotificationController, ...) before any remote file is read, and the application's package
// identifier. Each section is named after a component type and holds its registered fields by
// name; a section is applied to the component when the start-up scene creates it.
#include <string>

#include "platform/core/content_error.h"
#include "platform/core/field_registry.h"

namespace kestrel::ServiceSettings {

// $KESTREL_SERVICES when set, else services.json in $KESTREL_ASSETS or the source tree's assets.
std::string Path();
// Parses and checks the shape of a settings text (an object of objects, "application" with a
// string "packageId"); `source` names it in errors.
Json Parse(const std::string& text, const std::string& source);
// The game's settings file, read once; throws ContentError when it is missing or malformed.
const Json& Game();

// Writes section `c.typeName()` of `doc` into the component's registered fields. All or
// nothing: an unknown or read-only field, or a value of the wrong type, leaves the component
// as it was and throws ContentError naming the file, section and field. No section: no change.
void Apply(const Json& doc, Component& c, const std::string& source);
// Apply with the game's file; on a bad file logs the error once and leaves the component on
// its built-in values. Returns whether the values were applied.
bool ApplyGame(Component& c);

// "application"."packageId" of the game's file, or the built-in one when the file is bad.
std::string PackageId();
inline constexpr const char* kBuiltInPackageId = "com.kestrel.bikeshooter";

}  // namespace kestrel::ServiceSettings
