/*
 * Checks the JSON requests of three driver commands and passes them on to InputFeed. Each handler
 * reads and checks its arguments before it posts, so a request that throws leaves the input state
 * untouched. A good one answers null at once, while the game sees its effect only when the next
 * frame begins.
 */
#include "platform/input/input_driver_commands.h"

#include <string>

#include "platform/driver/driver.h"
#include "platform/input/input.h"
#include "platform/input/input_feed.h"

namespace kestrel {

namespace {

TouchPhase PhaseFromName(const std::string& name) {
  if (name == "began") return TouchPhase::Began;
  if (name == "moved") return TouchPhase::Moved;
  if (name == "stationary") return TouchPhase::Stationary;
  if (name == "ended") return TouchPhase::Ended;
  if (name == "cancelled" || name == "canceled") return TouchPhase::Canceled;
  throw DriverError("touch: unknown phase \"" + name + "\" (began, moved, stationary, ended, cancelled)");
}

Json TouchCommand(Driver&, const Json& r) {
  int64_t id = Driver::RequireInt(r, "id");
  // Checked before the narrowing to int below. InputFeed would drop a negative id with a log
  // warning; here the caller gets an error.
  if (id < 0 || id > 1000) throw DriverError("touch: id must be between 0 and 1000");
  TouchPhase phase = PhaseFromName(Driver::RequireString(r, "phase"));
  double x = Driver::RequireNumber(r, "x");
  double y = Driver::RequireNumber(r, "y");
  InputFeed::Touch(static_cast<int>(id), phase, static_cast<float>(x), static_cast<float>(y));
  return nullptr;
}

Json TiltCommand(Driver&, const Json& r) {
  // Only a boolean true clears. With "clear": false the request is read as a normal tilt.
  if (r.contains("clear") && r["clear"].is_boolean() && r["clear"].get<bool>()) {
    InputFeed::ClearTilt();
    return nullptr;
  }
  Vector3 a{static_cast<float>(Driver::RequireNumber(r, "x")), static_cast<float>(Driver::RequireNumber(r, "y")),
            static_cast<float>(Driver::RequireNumber(r, "z"))};
  InputFeed::Tilt(a);
  return nullptr;
}

Json KeyCommand(Driver&, const Json& r) {
  std::string name = Driver::RequireString(r, "key");
  KeyCode k = KeyFromName(name);
  // The name "None" ends up here too, since KeyFromName does not match it.
  if (k == KeyCode::None) throw DriverError("key: unknown key \"" + name + "\"");
  const Json& down = Driver::Require(r, "down");
  if (!down.is_boolean()) throw DriverError("key: \"down\" must be true or false");
  InputFeed::Key(k, down.get<bool>());
  return nullptr;
}

}  // namespace

void RegisterInputDriverCommands() {
  Driver::AddCommand("touch", TouchCommand);
  Driver::AddCommand("tilt", TiltCommand);
  Driver::AddCommand("key", KeyCommand);
}

}  // namespace kestrel
