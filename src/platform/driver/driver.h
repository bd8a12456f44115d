#pragma once
// The automation driver: one JSON request per line in, one JSON answer per line out
// ({"ok":true,...} or {"ok":false,"error":"..."}). It runs the world at a fixed frame time,
// reads and writes registered fields, calls registered operations and reads the saved state
// and the log. Protocol: docs/automation.md.
//
// Other modules add their commands (input, clicks, screenshots) with AddCommand during
// set-up; the driver core does not know them.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_registry.h"

namespace kestrel {

// Thrown by a command handler: the answer becomes {"ok":false,"error":what()}.
struct DriverError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Driver {
 public:
  // Returns the members of the answer besides "ok" (an object, or null for none).
  using Handler = std::function<Json(Driver& driver, const Json& request)>;

  // Adds a command for every driver. False, with a warning, when the name is taken.
  static bool AddCommand(std::string name, Handler handler);
  static bool HasCommand(std::string_view name);
  static std::vector<std::string> CommandNames();

  explicit Driver(World& world);

  // Limits of one request: lists and objects nested this deep, this many bytes in a line.
  static constexpr int kMaxRequestNesting = 32;
  static constexpr size_t kMaxRequestBytes = 64u << 20;

  // Answers one request line; never throws.
  std::string HandleLine(std::string_view line);
  // One line without its newline, at most kMaxRequestBytes of it kept (`tooLong` says the
  // rest was dropped). False at the end of input with nothing read.
  static bool ReadRequestLine(std::istream& in, std::string& line, bool& tooLong);
  Json Handle(const Json& request);
  // Answers requests until "quit" or the end of input; blank lines are skipped.
  int Run(std::istream& in, std::ostream& out);

  World& world() { return world_; }
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }

  // Unscaled length of each frame the driver runs (default 1/60 s).
  double frameSeconds() const { return frameSeconds_; }
  void setFrameSeconds(double s) { frameSeconds_ = s; }
  void RunFrames(int64_t n);
  // Runs frames paced at the real clock: frame i ends no earlier than i frame times after the
  // first began. With `until`, stops early at the end of a frame where it holds; returns the
  // frames run.
  int64_t RunFramesRealtime(int64_t n, const std::function<bool()>& until = {});

  // ---- helpers for command handlers; they throw DriverError with a clear message ----
  static const Json& Require(const Json& request, const char* key);
  static std::string RequireString(const Json& request, const char* key);
  static int64_t RequireInt(const Json& request, const char* key);
  static double RequireNumber(const Json& request, const char* key);
  // The object named by "path", or the first active object carrying the component "find".
  GameObject& ResolveObject(const Json& request) const;
  // Active objects carrying the component type, in scene order ("GameObject" and
  // "Transform" match every active object).
  std::vector<GameObject*> ActiveObjectsWith(std::string_view component) const;
  // Throws unless some registered type or live component has this name.
  void RequireKnownComponent(std::string_view component) const;
  Json ObjectPath(const GameObject& go) const;

 private:
  World& world_;
  double frameSeconds_ = 1.0 / 60.0;
  bool quit_ = false;
};

}  // namespace kestrel
