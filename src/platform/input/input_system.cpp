/*
 * Queues input events as they are posted and plays them into per-frame state in BeginFrame. The
 * InputFeed functions are the writing side and end in Post; the Input functions are the reading
 * side and find the current world's system through Get. Apply returns false for an event that
 * clashes with something already seen this frame, and BeginFrame then keeps it in deferred_. The
 * blocked lists make later events of the same key, finger or mouse wait too, so their order holds.
 * Touches, axes and lean are worked out last, from the settled state.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/input/input_feed.h"

namespace kestrel {

InputSystem* InputSystem::Get() {
  World* w = World::current();
  return w ? &Ensure(*w) : nullptr;
}

InputSystem& InputSystem::Ensure(World& w) {
  if (auto* s = w.GetSystem<InputSystem>()) return *s;
  return w.AddSystem(std::make_unique<InputSystem>());
}

// Glides value at 3 units per second: at dt = 1/60 a held key adds 0.05 a frame and reaches 1
// after 20. Reversing from -0.6 gives 0 and then 0.05 within the same call. raw jumps straight to
// the key or stick value.
void InputSystem::Axis1::Update(float rawKeys, float stick, float dt) {
  if (rawKeys != 0) {
    // Reversing snaps through zero instead of gliding back first.
    if (value != 0 && (rawKeys > 0) != (value > 0)) value = 0;
    value = Mathf::MoveTowards(value, rawKeys, kAxisSensitivity * dt);
    raw = rawKeys;
  } else {
    value = Mathf::MoveTowards(value, 0, kAxisGravity * dt);
    raw = 0;
  }
  // An analogue stick needs no smoothing; it wins when pushed further than the keys.
  if (std::fabs(stick) > kStickDeadZone && std::fabs(stick) > std::fabs(value)) {
    // Once the stick is let go, the glide back to zero starts from here.
    value = stick;
    raw = stick;
  }
}

InputSystem::Finger* InputSystem::FindFinger(int id) {
  for (auto& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

// Lowest id not in use. MouseButton asks while fingers_ is empty, so there it yields
// kMouseFingerId.
int InputSystem::FreeFingerId() const {
  for (int id = InputFeed::kMouseFingerId;; ++id) {
    bool used = std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
    if (!used) return id;
  }
}

// True means the event is done with, even if it was ignored, such as a move for an unknown finger;
// false means it must be tried again next frame.
bool InputSystem::ApplyTouch(int id, TouchPhase phase, Vector2 p) {
  if (std::find(blockedFingers_.begin(), blockedFingers_.end(), id) != blockedFingers_.end()) return false;
  Finger* f = FindFinger(id);
  switch (phase) {
    case TouchPhase::Began:
      if (f) {
        if (f->ended || f->canceled) {  // lifted earlier this frame: the new touch is next frame's
          blockedFingers_.push_back(id);
          return false;
        }
        f->pos = p;  // a repeated down is a move
      } else {
        fingers_.push_back({id, p, p, true, false, false});
      }
      return true;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (f && !f->ended && !f->canceled) f->pos = p;
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!f || f->ended || f->canceled) return true;
      if (f->began) {  // let the game see the finger down for one frame first
        // Blocking the id also holds back a new Began that follows this release; otherwise it
        // would overtake the release and be taken for a repeated down.
        blockedFingers_.push_back(id);
        return false;
      }
      f->pos = p;
      (phase == TouchPhase::Ended ? f->ended : f->canceled) = true;
      return true;
  }
  return true;
}

bool InputSystem::Apply(const Event& e) {
  using K = Event::Kind;
  switch (e.kind) {
    case K::Touch:
      return ApplyTouch(e.id, e.phase, {e.v.x, e.v.y});
    case K::Key: {
      // Index turns an out-of-range code into slot 0, which is None. Both are dropped here, so
      // slot 0 never reads as held.
      int k = static_cast<int>(Index(e.key));
      if (k == 0) return true;
      if (std::find(blockedKeys_.begin(), blockedKeys_.end(), k) != blockedKeys_.end()) return false;
      if (e.down) {
        if (held_[k]) return true;  // auto-repeat
        if (up_[k]) {  // released earlier this frame: pressed again next frame
          blockedKeys_.push_back(k);
          return false;
        }
        held_[k] = down_[k] = true;
      } else {
        if (!held_[k]) return true;
        // Pressed this frame, so the release waits; keyDown and keyUp are never both true for one
        // key.
        if (down_[k]) {
          blockedKeys_.push_back(k);
          return false;
        }
        held_[k] = false;
        up_[k] = true;
      }
      return true;
    }
    case K::MouseMove:
      // Moves wait as well once a button event is held back, or they would be applied ahead of a
      // click that came before them.
      if (mouseBlocked_) return false;
      mouse_ = {e.v.x, e.v.y};
      if (mouseFinger_ >= 0) ApplyTouch(mouseFinger_, TouchPhase::Moved, mouse_);
      return true;
    case K::MouseButton: {
      // While blocked, events of all three buttons wait; otherwise an unknown button is dropped as
      // done.
      if (mouseBlocked_ || !ValidButton(e.id)) return !mouseBlocked_;
      int b = e.id;
      mouse_ = {e.v.x, e.v.y};
      if (e.down) {
        if (mouseHeld_[b]) return true;
        if (mouseUp_[b]) {
          mouseBlocked_ = true;
          return false;
        }
        mouseHeld_[b] = mouseDown_[b] = true;
        // The mouse is a finger only while no real finger is down.
        if (b == 0 && fingers_.empty()) {
          mouseFinger_ = FreeFingerId();
          ApplyTouch(mouseFinger_, TouchPhase::Began, mouse_);
        }
      } else {
        if (!mouseHeld_[b]) return true;
        if (mouseDown_[b]) {
          mouseBlocked_ = true;
          return false;
        }
        mouseHeld_[b] = false;
        mouseUp_[b] = true;
        if (b == 0 && mouseFinger_ >= 0) {
          ApplyTouch(mouseFinger_, TouchPhase::Ended, mouse_);
          mouseFinger_ = -1;
        }
      }
      return true;
    }
    case K::Stick:
      stick_ = {e.v.x, e.v.y};
      return true;
    case K::Sensor:
      hasSensor_ = true;
      sensor_ = e.v;
      return true;
    case K::Tilt:
      tiltOverride_ = true;
      tilt_ = e.v;
      return true;
    case K::ClearTilt:
      tiltOverride_ = false;
      return true;
    case K::Clear:
      ApplyClear();
      return true;
  }
  return true;
}

// Lets go by playing ordinary releases through Apply, so readers get the usual up marks and touch
// phases.
void InputSystem::ApplyClear() {
  // Whatever cannot be released this frame (pressed this frame) is released next frame.
  for (size_t k = 1; k < kKeys; ++k)
    if (held_[k]) {
      Event up;
      up.kind = Event::Kind::Key;
      up.key = static_cast<KeyCode>(k);
      if (!Apply(up)) deferred_.push_back(up);
    }
  // Buttons go before fingers: releasing the left button ends the finger it drives, so that finger
  // reads Ended and its cancel below has no effect.
  for (int b = 0; b < kButtons; ++b)
    if (mouseHeld_[b]) {
      Event up;
      up.kind = Event::Kind::MouseButton;
      up.id = b;
      up.v = {mouse_.x, mouse_.y, 0};
      if (!Apply(up)) deferred_.push_back(up);
    }
  for (size_t i = 0; i < fingers_.size(); ++i) {
    Finger f = fingers_[i];
    if (f.ended || f.canceled) continue;
    Event c;
    c.kind = Event::Kind::Touch;
    c.id = f.id;
    c.phase = TouchPhase::Canceled;
    c.v = {f.pos.x, f.pos.y, 0};
    if (!Apply(c)) deferred_.push_back(c);
  }
  stick_ = {};
  tiltOverride_ = false;
}

void InputSystem::BeginFrame() {
  World* w = World::current();
  float dt = w ? w->time().unscaledDeltaTime : 0.0f;

  down_.fill(false);
  up_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  // Lifted fingers stayed for one frame so that touches_ could report them; from here on their ids
  // can go down again.
  std::erase_if(fingers_, [](const Finger& f) { return f.ended || f.canceled; });
  for (auto& f : fingers_) {
    f.framePos = f.pos;
    f.began = false;
  }
  // Has to come before the replay below, or the held-back events would be refused again.
  blockedKeys_.clear();
  blockedFingers_.clear();
  mouseBlocked_ = false;

  std::vector<Event> events;
  // The swap empties deferred_, so it can be refilled while events is walked. Held-back events go
  // first, being older than queue_. Down, up, down of one key posted within a single frame thus
  // spreads over three: down, then up, then down.
  events.swap(deferred_);
  events.insert(events.end(), queue_.begin(), queue_.end());
  queue_.clear();
  for (const Event& e : events)
    if (!Apply(e)) deferred_.push_back(e);

  touches_.clear();
  for (const auto& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.pos;
    // All moves of a frame fold into one delta: from (100, 50) over (110, 50) to (130, 50) gives
    // (30, 0). A finger that returns to its starting point reads Stationary.
    t.deltaPosition = f.began ? Vector2{} : f.pos - f.framePos;
    t.deltaTime = dt;
    if (f.began)
      t.phase = TouchPhase::Began;
    else if (f.ended)
      t.phase = TouchPhase::Ended;
    else if (f.canceled)
      t.phase = TouchPhase::Canceled;
    else
      t.phase = t.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    touches_.push_back(t);
  }
  UpdateDerived(dt);
}

// Opposite keys cancel out to 0, while two keys for the same side still give 1, not 2.
float InputSystem::KeyPair(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) const {
  float v = 0;
  if (key(pos1) || key(pos2)) v += 1;
  if (key(neg1) || key(neg2)) v -= 1;
  return v;
}

void InputSystem::UpdateDerived(float dt) {
  float h = KeyPair(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
  float v = KeyPair(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
  horizontal_.Update(h, stick_.x, dt);
  vertical_.Update(v, stick_.y, dt);

  // The emulated phone follows the lean keys, else the stick.
  float target = h;
  if (target == 0 && std::fabs(stick_.x) > kStickDeadZone) target = Mathf::Clamp(stick_.x, -1.0f, 1.0f);
  // At dt = 1/60 the step is 5 degrees, so full lean takes 18 frames, or 0.3 seconds.
  leanDeg_ = Mathf::MoveTowards(leanDeg_, target * kMaxLeanDeg, kLeanRateDegPerSecond * dt);
}

// The override wins over the sensor, and the sensor over the emulation. The emulated vector keeps
// length 1 because 0.8² + 0.6² = 1: a lean of 30 degrees gives about (0.5, -0.69, -0.52), and 90
// degrees about (1, 0, 0).
Vector3 InputSystem::acceleration() const {
  if (tiltOverride_) return tilt_;
  if (hasSensor_) return sensor_;
  float a = leanDeg_ * Mathf::Deg2Rad;
  float c = std::cos(a);
  return {std::sin(a), kRestY * c, kRestZ * c};
}

bool InputSystem::anyKeyDown() const {
  // Skips slot 0, KeyCode::None. Mouse buttons count as keys here.
  return std::any_of(down_.begin() + 1, down_.end(), [](bool b) { return b; }) ||
         std::any_of(mouseDown_.begin(), mouseDown_.end(), [](bool b) { return b; });
}

bool InputSystem::Axis(std::string_view name, float& smoothed, float& raw) const {
  const Axis1* a = name == "Horizontal" ? &horizontal_ : name == "Vertical" ? &vertical_ : nullptr;
  if (!a) return false;
  smoothed = a->value;
  raw = a->raw;
  return true;
}

// ---------------------------------------------------------------- feed

namespace InputFeed {
namespace {
// Without a current world the event is dropped.
void PostEvent(const InputSystem::Event& e) {
  if (InputSystem* s = InputSystem::Get()) s->Post(e);
}
InputSystem::Event Make(InputSystem::Event::Kind k) {
  InputSystem::Event e;
  e.kind = k;
  return e;
}
}  // namespace

void Touch(int id, TouchPhase phase, float x, float y) {
  if (id < 0) {
    LogWarning("Input: ignored touch with negative finger id ", id);
    return;
  }
  auto e = Make(InputSystem::Event::Kind::Touch);
  e.id = id;
  e.phase = phase;
  e.v = {x, y, 0};
  PostEvent(e);
}

void Key(KeyCode key, bool down) {
  auto e = Make(InputSystem::Event::Kind::Key);
  e.key = key;
  e.down = down;
  PostEvent(e);
}

void Mouse(float x, float y, int button, bool down) {
  auto e = Make(button < 0 ? InputSystem::Event::Kind::MouseMove : InputSystem::Event::Kind::MouseButton);
  e.id = button;
  e.down = down;
  e.v = {x, y, 0};
  PostEvent(e);
}

void Stick(Vector2 value) {
  auto e = Make(InputSystem::Event::Kind::Stick);
  e.v = {Mathf::Clamp(value.x, -1.0f, 1.0f), Mathf::Clamp(value.y, -1.0f, 1.0f), 0};
  PostEvent(e);
}

void Sensor(Vector3 acceleration) {
  auto e = Make(InputSystem::Event::Kind::Sensor);
  e.v = acceleration;
  PostEvent(e);
}

void Tilt(Vector3 acceleration) {
  auto e = Make(InputSystem::Event::Kind::Tilt);
  e.v = acceleration;
  PostEvent(e);
}

void ClearTilt() { PostEvent(Make(InputSystem::Event::Kind::ClearTilt)); }
void Clear() { PostEvent(Make(InputSystem::Event::Kind::Clear)); }

}  // namespace InputFeed

// ---------------------------------------------------------------- facade

namespace Input {
namespace {
const InputSystem* Sys() { return InputSystem::Get(); }
// Gives touches() something lasting to refer to when there is no world.
const std::vector<Touch> kNoTouches;
}  // namespace

int touchCount() { return static_cast<int>(touches().size()); }
// A bad index yields a default Touch, which looks like finger 0 in phase Began, so stay below
// touchCount().
Touch GetTouch(int index) {
  const auto& t = touches();
  if (index < 0 || index >= static_cast<int>(t.size())) {
    LogError("Input.GetTouch: index ", index, " out of range (", t.size(), " touches)");
    return {};
  }
  return t[static_cast<size_t>(index)];
}
// The system refills this vector in BeginFrame; copy whatever must outlast the frame.
const std::vector<Touch>& touches() {
  const InputSystem* s = Sys();
  return s ? s->touches() : kNoTouches;
}
bool multiTouchEnabled() { return true; }

Vector3 acceleration() {
  const InputSystem* s = Sys();
  return s ? s->acceleration() : Vector3{0, InputSystem::kRestY, InputSystem::kRestZ};
}

bool GetKey(KeyCode k) { return Sys() && Sys()->key(k); }
bool GetKeyDown(KeyCode k) { return Sys() && Sys()->keyDown(k); }
bool GetKeyUp(KeyCode k) { return Sys() && Sys()->keyUp(k); }
bool anyKeyDown() { return Sys() && Sys()->anyKeyDown(); }

namespace {
bool ReadAxis(std::string_view name, float& smoothed, float& raw) {
  // GetAxis and GetAxisRaw ignore the result, so both outputs need a value on every path.
  smoothed = raw = 0;
  const InputSystem* s = Sys();
  if (!s) return false;
  if (s->Axis(name, smoothed, raw)) return true;
  // Remembers the names already reported, so a reader that asks every frame logs one error per
  // name.
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(std::string(name)).second) LogError("Input: axis \"", name, "\" is not set up");
  return false;
}
bool IsJump(std::string_view name) {
  if (name == "Jump") return true;
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(std::string(name)).second) LogError("Input: button \"", name, "\" is not set up");
  return false;
}
}  // namespace

float GetAxis(std::string_view name) {
  float v, raw;
  ReadAxis(name, v, raw);
  return v;
}
float GetAxisRaw(std::string_view name) {
  float v, raw;
  ReadAxis(name, v, raw);
  return raw;
}
bool GetButton(std::string_view name) { return IsJump(name) && GetKey(KeyCode::Space); }
bool GetButtonDown(std::string_view name) { return IsJump(name) && GetKeyDown(KeyCode::Space); }
bool GetButtonUp(std::string_view name) { return IsJump(name) && GetKeyUp(KeyCode::Space); }

Vector2 mousePosition() {
  const InputSystem* s = Sys();
  return s ? s->mousePosition() : Vector2{};
}
bool GetMouseButton(int b) { return Sys() && Sys()->mouseButton(b); }
bool GetMouseButtonDown(int b) { return Sys() && Sys()->mouseButtonDown(b); }
bool GetMouseButtonUp(int b) { return Sys() && Sys()->mouseButtonUp(b); }
// Reads the same down mark as GetKeyDown, so a press taken by ConsumeKeyDown is not seen here
// either.
bool backKeyDown() { return GetKeyDown(KeyCode::Escape); }
}  // namespace Input

}  // namespace kestrel
