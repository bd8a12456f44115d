#pragma once
// Turns the input events posted since the last frame (input_feed.h) into this frame's
// state at the start of each frame. A press and release that arrive within one frame are
// both seen: the release is held back to the next frame, so a quick tap is never lost.
#include <array>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace kestrel {

class InputSystem : public EngineSystem {
 public:
  // Tilt emulation: the emulated phone rolls at kLeanRate up to kMaxLean while a lean key is
  // held and rolls back to level at the same rate; full lean reads x = 1 (full steering).
  static constexpr float kLeanRateDegPerSecond = 300.0f;
  static constexpr float kMaxLeanDeg = 90.0f;
  // Resting pose: held tilted towards the player.
  static constexpr float kRestY = -0.8f;
  static constexpr float kRestZ = -0.6f;
  // Axis smoothing in units per second, as engines usually set it up for keys.
  static constexpr float kAxisSensitivity = 3.0f;
  static constexpr float kAxisGravity = 3.0f;
  static constexpr float kStickDeadZone = 0.19f;

  struct Event {
    enum class Kind { Touch, Key, MouseMove, MouseButton, Stick, Sensor, Tilt, ClearTilt, Clear };
    Kind kind = Kind::Key;
    int id = 0;  // finger id or mouse button
    TouchPhase phase = TouchPhase::Began;
    KeyCode key = KeyCode::None;
    bool down = false;
    Vector3 v;  // position (x, y), stick (x, y) or acceleration
  };

  // The current world's input system, added on first use; null without a world.
  static InputSystem* Get();
  static InputSystem& Ensure(World& w);

  void Post(const Event& e) { queue_.push_back(e); }
  void BeginFrame() override;

  // --- this frame's state ---
  const std::vector<Touch>& touches() const { return touches_; }
  Vector3 acceleration() const;
  bool key(KeyCode k) const { return held_[Index(k)]; }
  bool keyDown(KeyCode k) const { return down_[Index(k)]; }
  bool keyUp(KeyCode k) const { return up_[Index(k)]; }
  // Takes this frame's key press for one reader (an overlay over the page): nobody else sees
  // it go down.
  void ConsumeKeyDown(KeyCode k) { down_[Index(k)] = false; }
  bool anyKeyDown() const;
  Vector2 mousePosition() const { return mouse_; }
  bool mouseButton(int b) const { return ValidButton(b) && mouseHeld_[b]; }
  bool mouseButtonDown(int b) const { return ValidButton(b) && mouseDown_[b]; }
  bool mouseButtonUp(int b) const { return ValidButton(b) && mouseUp_[b]; }
  // "Horizontal"/"Vertical"; false for any other name.
  bool Axis(std::string_view name, float& smoothed, float& raw) const;

 private:
  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  static constexpr int kButtons = 3;
  struct Finger {
    int id;
    Vector2 pos;
    Vector2 framePos;  // where it was when the frame started
    bool began = false;
    bool ended = false;
    bool canceled = false;
  };
  struct Axis1 {
    float value = 0;
    float raw = 0;
    void Update(float rawKeys, float stick, float dt);
  };

  static size_t Index(KeyCode k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
  static bool ValidButton(int b) { return b >= 0 && b < kButtons; }
  // False when the event has to wait for the next frame.
  bool Apply(const Event& e);
  bool ApplyTouch(int id, TouchPhase phase, Vector2 p);
  void ApplyClear();
  Finger* FindFinger(int id);
  int FreeFingerId() const;
  float KeyPair(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) const;
  void UpdateDerived(float dt);

  std::vector<Event> queue_;
  std::vector<Event> deferred_;
  // Keys, buttons and fingers whose later events this frame wait for the next frame.
  std::vector<int> blockedKeys_, blockedFingers_;
  bool mouseBlocked_ = false;

  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::array<bool, kButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vector2 mouse_;
  int mouseFinger_ = -1;  // finger the left button is driving, -1 when none

  std::vector<Finger> fingers_;  // in the order they went down
  std::vector<Touch> touches_;

  Vector2 stick_;
  Axis1 horizontal_, vertical_;
  float leanDeg_ = 0;
  bool hasSensor_ = false;
  Vector3 sensor_;
  bool tiltOverride_ = false;
  Vector3 tilt_;
};

}  // namespace kestrel
