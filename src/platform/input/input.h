#pragma once
// What the game reads of the player's hands: touches (the mouse is one finger), device
// acceleration (tilt), keys, named axes and buttons, and the platform back key (Escape).
// Screen positions are pixels with the origin at the bottom left.
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace kestrel {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  float deltaTime = 0;
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl,
  PageUp, PageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// Key names as the driver and settings spell them ("A", "Space", "LeftArrow", "F12", ...).
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode k);

namespace Input {
int touchCount();
Touch GetTouch(int index);
const std::vector<Touch>& touches();
bool multiTouchEnabled();

// Gravity-like, in units of g: (0, -1, 0) held upright, (0, 0, -1) lying flat face up; x
// grows as the phone leans right. Without a sensor the keyboard (A/D, arrows) or a gamepad's
// left stick leans an emulated phone that rests at about (0, -0.8, -0.6).
Vector3 acceleration();

bool GetKey(KeyCode k);
bool GetKeyDown(KeyCode k);
bool GetKeyUp(KeyCode k);
bool anyKeyDown();

// "Horizontal", "Vertical" (smoothed towards the raw value), button "Jump" (Space).
float GetAxis(std::string_view name);
float GetAxisRaw(std::string_view name);
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
bool GetButtonUp(std::string_view name);

Vector2 mousePosition();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// The platform back key (Escape, or a gamepad's Back/B button) went down this frame.
bool backKeyDown();
}  // namespace Input

}  // namespace kestrel
