#pragma once
// Driver commands of the service stand-ins: "services" (the recorded calls). See
// docs/automation.md.
namespace kestrel {

void RegisterServicesDriverCommands();

}  // namespace kestrel
