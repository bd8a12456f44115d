#pragma once
// Draws the canvases over the current frame: world canvases with the main camera's matrices
// and the scene's depth, then screen canvases on top by sorting order. One shader; runs of
// graphics that share a texture go out as one draw.
#include "platform/core/world.h"

namespace kestrel::UiRenderer {

// Needs a current GL context; the viewport is `width` x `height` pixels.
void Draw(World& w, int width, int height);

}  // namespace kestrel::UiRenderer
