#pragma once
// How input reaches the game: the window back end and the automation driver post events
// here; the input system turns everything posted since the last frame into the frame's
// state at the start of the next frame. Positions are screen pixels, origin bottom left.
#include "platform/core/math.h"
#include "platform/input/input.h"

namespace kestrel::InputFeed {

// A finger (id >= 0). Began/Moved/Ended/Canceled as the device reports them; Stationary is
// accepted and only updates the position.
void Touch(int id, TouchPhase phase, float x, float y);
void Key(KeyCode key, bool down);
// Mouse position, and a button change when `button` >= 0 (0 left, 1 right, 2 middle).
// While no real finger is down, the left button acts as a finger (kMouseFingerId).
void Mouse(float x, float y, int button = -1, bool down = false);
// The gamepad's left stick, each axis in [-1, 1], y up.
void Stick(Vector2 value);
// A real accelerometer reading, gravity-like, in g (replaces keyboard emulation for good).
void Sensor(Vector3 acceleration);
// Fixed tilt for automation; overrides sensor and emulation until ClearTilt or Clear.
void Tilt(Vector3 acceleration);
void ClearTilt();
// Lets go of everything: keys and buttons come up, fingers are cancelled, the stick centres,
// the tilt override ends. Used when the window loses focus and between driver scenarios.
void Clear();

// The finger id the mouse uses while no real finger is down.
inline constexpr int kMouseFingerId = 0;

}  // namespace kestrel::InputFeed
