#pragma once
// The game scene's desktop part: keyboard stand-ins for the on-screen controls and the
// once-per-run panel that lists the desktop controls.
namespace kestrel {

class World;
class GameManager;

namespace ingame {
void AddDesktopControls(World& world, GameManager& gm);
}  // namespace ingame

}  // namespace kestrel
