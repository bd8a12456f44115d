#pragma once
// Driver commands of the network layer: "net_wait". See docs/automation.md.
namespace kestrel {

void RegisterNetDriverCommands();

}  // namespace kestrel
