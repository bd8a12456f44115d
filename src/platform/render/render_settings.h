#pragma once
// Scene-wide look: distance fog (linear between start and end) and ambient light.
#include "platform/core/math.h"

namespace kestrel::RenderSettings {

extern bool fog;
extern Color fogColor;
extern float fogStartDistance;
extern float fogEndDistance;
extern Color ambientLight;
// Back to the defaults (scene loads that set their own look call this first).
void Reset();

}  // namespace kestrel::RenderSettings
