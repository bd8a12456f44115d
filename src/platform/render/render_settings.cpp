/*
 * Holds the fog and ambient values as plain globals, which the renderer reads afresh for each
 * camera it draws.
 */
#include "platform/render/render_settings.h"

namespace kestrel::RenderSettings {

bool fog = false;
Color fogColor = Color::Hex(0xb8cce0);
float fogStartDistance = 60;
float fogEndDistance = 300;
Color ambientLight = Color(0.42f, 0.45f, 0.5f);

// Repeats the initial values above, so a changed default must be edited in both places.
void Reset() {
  fog = false;
  fogColor = Color::Hex(0xb8cce0);
  fogStartDistance = 60;
  fogEndDistance = 300;
  ambientLight = Color(0.42f, 0.45f, 0.5f);
}

}  // namespace kestrel::RenderSettings
