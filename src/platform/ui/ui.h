#pragma once
// Programmatic use of the UI, for the automation driver and tests: presses and releases at an
// element's centre go through the event system, so they reach exactly what a finger there
// would reach. Failures return false with the reason in `error`.
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace kestrel::UI {

// Centre of the object's rect in screen pixels, origin bottom left; NaN when it has none.
Vector2 ScreenCenter(GameObject& go);
// Fails when the object is inactive, has no rect on a canvas, is already held, or another
// element lies over its centre.
bool Press(GameObject& go, std::string* error = nullptr);
// Lifts the press made by Press, at the object's centre now.
bool Release(GameObject& go, std::string* error = nullptr);
bool Click(GameObject& go, std::string* error = nullptr);
// True while that finger is down over a raycast-target UI element.
bool IsPointerOverUI(int fingerId);

}  // namespace kestrel::UI
