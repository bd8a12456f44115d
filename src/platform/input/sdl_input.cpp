/*
 * Turns SDL events into InputFeed calls for the mouse, touches, keys, one stick and gravity.
 * InitSdlInput opens the devices present at start, and HandleSdlEvent then takes events one at a
 * time, opening and closing controllers as they come and go. Small helpers convert key codes,
 * positions and finger ids on the way to the feed. The open devices and the finger table are
 * file-level state shared by these functions without a lock, so start-up, events and shutdown must
 * not overlap on different threads.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input_feed.h"

namespace kestrel {

namespace {

// Keyed by joystick instance id, which stays the same while a pad is connected; device indices
// shift as devices come and go. The map owns its handles, so an entry must be closed when it is
// removed.
std::map<SDL_JoystickID, SDL_GameController*> g_controllers;
SDL_Sensor* g_accelerometer = nullptr;
// SDL finger ids are large device numbers; the game sees small ids. 0 stays the mouse's.
std::map<SDL_FingerID, int> g_fingers;

KeyCode FromSdlKey(SDL_Keycode k) {
  // SDL's letter codes are consecutive, so the offset carries over: SDLK_c is 2 past SDLK_a and
  // becomes A + 2. This needs KeyCode to keep its letters, digits and F1 to F12 in unbroken runs
  // too.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back key
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    default: return KeyCode::None;
  }
}

KeyCode FromPadButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::Return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::RightArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::DownArrow;
    default: return KeyCode::None;
  }
}

// Window points (origin top left) to screen pixels (origin bottom left).
Vector2 ToScreen(Uint32 windowId, int x, int y) {
  int w = Screen::width(), h = Screen::height();
  // If the window no longer exists, w and h keep the screen's own size and the scale comes out as
  // 1.
  if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
  float sx = w > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(w) : 1.0f;
  float sy = h > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(h) : 1.0f;
  // With a 1600x1200 screen and an 800x600 window both scales are 2, so the point (100, 50)
  // becomes (200, 1200 - 100) = (200, 1100).
  return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

// Returns the id a finger already has, or gives it the lowest free one above the mouse's. With ids
// 1 and 2 in use, lifting finger 1 frees that id and the next new finger gets 1 again.
int FingerIdFor(SDL_FingerID f) {
  auto it = g_fingers.find(f);
  if (it != g_fingers.end()) return it->second;
  int id = InputFeed::kMouseFingerId + 1;
  while (std::any_of(g_fingers.begin(), g_fingers.end(), [id](const auto& p) { return p.second == id; })) ++id;
  g_fingers[f] = id;
  return id;
}

// Takes a device index, not an instance id; joysticks that SDL has no controller mapping for are
// skipped.
void OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    LogWarning("Input: could not open game controller: ", SDL_GetError());
    return;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL counts repeated opens of one device, so closing here gives back only the extra reference
  // and the stored handle stays open.
  if (g_controllers.count(id)) {
    SDL_GameControllerClose(c);  // already open (the add event repeats start-up devices)
    return;
  }
  g_controllers[id] = c;
  Log("Input: game controller \"", SDL_GameControllerName(c), "\" connected");
}

void OpenAccelerometer() {
  // Stops at the first accelerometer that opens; one that fails leaves the pointer null, so the
  // search goes on.
  for (int i = 0; i < SDL_NumSensors() && !g_accelerometer; ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) g_accelerometer = SDL_SensorOpen(i);
  if (g_accelerometer) Log("Input: accelerometer \"", SDL_SensorGetName(g_accelerometer), "\" opened");
}

float StickValue(Sint16 v) { return static_cast<float>(v) / 32767.0f; }

}  // namespace

// Returns false if either subsystem fails to start, but still opens the devices of the other one.
bool InitSdlInput() {
  bool ok = true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogWarning("Input: no game controller support: ", SDL_GetError());
    ok = false;
  }
  if (!SDL_WasInit(SDL_INIT_SENSOR) && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
    LogWarning("Input: no sensor support: ", SDL_GetError());
    ok = false;
  }
  // Asks SDL again instead of testing ok, which may be false only because of the sensors.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
  if (SDL_WasInit(SDL_INIT_SENSOR)) OpenAccelerometer();
  return ok;
}

void ShutdownSdlInput() {
  for (auto& [id, c] : g_controllers) SDL_GameControllerClose(c);
  // Emptying the map and the pointer lets a second call find nothing to close, and late axis or
  // sensor events find no device.
  g_controllers.clear();
  if (g_accelerometer) SDL_SensorClose(g_accelerometer);
  g_accelerometer = nullptr;
  g_fingers.clear();
}

void HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger
      Vector2 p = ToScreen(e.motion.windowID, e.motion.x, e.motion.y);
      InputFeed::Mouse(p.x, p.y);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      // SDL numbers the buttons left 1, middle 2, right 3, while the feed gets left 0, right 1,
      // middle 2. Other buttons become -1 and are dropped.
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
              : e.button.button == SDL_BUTTON_MIDDLE                                     ? 2
                                                                                         : -1;
      if (b < 0) return;
      Vector2 p = ToScreen(e.button.windowID, e.button.x, e.button.y);
      InputFeed::Mouse(p.x, p.y, b, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of the mouse
      // Finger positions are fractions of the window from 0 to 1, so they scale directly by the
      // screen size. On a screen 1000 pixels high, y = 0.25 from the top becomes 750 from the
      // bottom.
      float x = e.tfinger.x * static_cast<float>(Screen::width());
      float y = (1.0f - e.tfinger.y) * static_cast<float>(Screen::height());
      int id = FingerIdFor(e.tfinger.fingerId);
      TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                               : TouchPhase::Moved;
      InputFeed::Touch(id, ph, x, y);
      // Only after the Ended touch has gone out under this id may it be freed for another finger.
      if (e.type == SDL_FINGERUP) g_fingers.erase(e.tfinger.fingerId);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key reaches the feed as one press and one release, without the system's
      // auto-repeat.
      if (e.key.repeat) return;
      KeyCode k = FromSdlKey(e.key.keysym.sym);
      if (k != KeyCode::None) InputFeed::Key(k, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // In the added event, which is a device index; in the removed event below it is an instance
      // id, hence the map lookup there.
      OpenController(e.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = g_controllers.find(e.cdevice.which);
      if (it != g_controllers.end()) {
        SDL_GameControllerClose(it->second);
        g_controllers.erase(it);
        // An unplugged pad sends no more axis events, so its last tilt would otherwise remain in
        // the feed.
        InputFeed::Stick({});
      }
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = g_controllers.find(e.caxis.which);
      if (it == g_controllers.end()) return;
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
      SDL_GameController* c = it->second;
      // The event carries one axis only, so both are read from the pad to send a complete pair.
      // The feed gets no pad id: with several pads, the latest to move sets the stick.
      float x = StickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
      float y = -StickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));  // SDL's y points down
      InputFeed::Stick({x, y});
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      KeyCode k = FromPadButton(e.cbutton.button);
      if (k != KeyCode::None) InputFeed::Key(k, e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    }
    case SDL_SENSORUPDATE: {
      if (!g_accelerometer || e.sensor.which != SDL_SensorGetInstanceID(g_accelerometer)) return;
      // SDL reports the push away from the earth in m/s^2; the game wants gravity in g.
      const float* d = e.sensor.data;
      // A reading of (0, 0, 9.80665) becomes (0, 0, -1).
      InputFeed::Sensor(Vector3{-d[0], -d[1], -d[2]} / SDL_STANDARD_GRAVITY);
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        InputFeed::Clear();  // keys released while unfocused would otherwise stay down
        // A finger lifted while unfocused may never be reported, and its entry would keep a small
        // id taken.
        g_fingers.clear();
      }
      return;
    default:
      return;
  }
}

}  // namespace kestrel
