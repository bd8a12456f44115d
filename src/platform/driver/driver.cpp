/*
 * Answers line-based JSON requests that drive a World. Run reads a line with ReadRequestLine,
 * HandleLine limits its nesting and parses it, and Handle looks up "cmd" in one table shared by
 * all drivers and turns the handler's result or exception into the answer. Handlers get the Driver
 * itself, so they can step frames through it and use its Require and Resolve helpers, whose
 * DriverError ends in that same catch. EnsureBuiltins fills in the built-in commands before the
 * table is searched or extended from elsewhere.
 */
#include "platform/driver/driver.h"

#include <chrono>
#include <thread>

#include <cmath>
#include <istream>
#include <map>
#include <ostream>

#include "platform/core/content_file.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {

void RegisterBuiltinDriverCommands();  // driver_commands.cpp

namespace {
// Built on first use, so AddCommand works even during static initialization of another file. The
// transparent std::less<> lets find take a string_view without making a string.
std::map<std::string, Driver::Handler, std::less<>>& Commands() {
  static std::map<std::string, Driver::Handler, std::less<>> commands;
  return commands;
}

void EnsureBuiltins() {
  static bool done = false;
  if (done) return;
  // Set before registering: each built-in goes through AddCommand, which calls back into this
  // function and must return at once.
  done = true;
  RegisterBuiltinDriverCommands();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

Json ErrorAnswer(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }
}  // namespace

bool Driver::AddCommand(std::string name, Handler handler) {
  EnsureBuiltins();
  auto& commands = Commands();
  if (commands.count(name)) {
    LogWarning("Driver command \"", name, "\" exists already; the new one is ignored");
    return false;
  }
  commands.emplace(std::move(name), std::move(handler));
  return true;
}

bool Driver::HasCommand(std::string_view name) {
  EnsureBuiltins();
  return Commands().find(name) != Commands().end();
}

std::vector<std::string> Driver::CommandNames() {
  EnsureBuiltins();
  std::vector<std::string> out;
  for (const auto& [name, h] : Commands()) out.push_back(name);
  return out;
}

Driver::Driver(World& world) : world_(world) { EnsureBuiltins(); }

Json Driver::Handle(const Json& request) {
  if (!request.is_object()) return ErrorAnswer("expected a JSON object with \"cmd\"");
  auto cmdIt = request.find("cmd");
  if (cmdIt == request.end() || !cmdIt->is_string()) return ErrorAnswer("missing \"cmd\" (a string)");
  const std::string& cmd = cmdIt->get_ref<const std::string&>();
  auto& commands = Commands();
  // Map iterators survive insertions, so a handler may add commands while it runs.
  auto it = commands.find(cmd);
  if (it == commands.end()) return ErrorAnswer("unknown command \"" + cmd + "\"");
  try {
    Json result = it->second(*this, request);
    Json answer{{"ok", true}};
    // An object's members are merged into the answer, though it cannot replace "ok"; null adds
    // nothing; a list or plain value goes under "value".
    if (result.is_object()) {
      for (auto& [k, v] : result.items())
        if (k != "ok") answer[k] = v;
    } else if (!result.is_null()) {
      answer["value"] = result;
    }
    return answer;
  } catch (const std::exception& e) {
    return ErrorAnswer(cmd + ": " + e.what());
  }
}

std::string Driver::HandleLine(std::string_view line) {
  Json answer;
  // Checked before parsing: every later step (copies, dumps, argument conversion) walks the
  // request recursively, and a deep enough one would run out of stack.
  if (int depth = JsonNesting(line); depth > kMaxRequestNesting)
    return ErrorAnswer("request nested " + std::to_string(depth) + " deep; at most " +
                       std::to_string(kMaxRequestNesting) + " levels are accepted")
        .dump();
  // With exceptions off, a syntax error yields a discarded value instead of a throw.
  Json request = Json::parse(line.begin(), line.end(), nullptr, false);
  if (request.is_discarded())
    answer = ErrorAnswer("bad JSON: " + std::string(line.substr(0, 200)));
  else
    answer = Handle(request);
  // Object names and texts may hold any bytes; never let that break the answer line.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool Driver::ReadRequestLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // Reading the buffer directly does not touch the stream's state, so the end is recorded by
      // hand. A last line without a newline still counts as read; the call after it returns false.
      in.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    if (c == '\n') return true;
    // A line of exactly kMaxRequestBytes is accepted; one more byte sets tooLong. Reading on to
    // the newline keeps the next request aligned with its start.
    if (line.size() < kMaxRequestBytes)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;  // the rest of the line is read and dropped
  }
}

int Driver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  bool tooLong = false;
  // quit_ is tested before the next read, so the answer to "quit" is still written and no further
  // input is consumed.
  while (!quit_ && ReadRequestLine(in, line, tooLong)) {
    if (tooLong) {
      line.clear();
      out << ErrorAnswer("request longer than " + std::to_string(kMaxRequestBytes) + " bytes").dump() << '\n';
      out.flush();
      continue;
    }
    if (Trim(line).empty()) continue;
    out << HandleLine(line) << '\n';
    out.flush();
  }
  return 0;
}

void Driver::RunFrames(int64_t n) {
  for (int64_t i = 0; i < n; ++i) world_.Step(frameSeconds_);
}

int64_t Driver::RunFramesRealtime(int64_t n, const std::function<bool()>& until) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds_));
  for (int64_t i = 0; i < n; ++i) {
    world_.Step(frameSeconds_);
    // Deadlines count from the start, not from the previous frame, so sleep errors do not add up
    // and a slow frame is made up by shorter waits. At 1/60 s the third frame ends about 50 ms
    // after the start or later.
    std::this_thread::sleep_until(start + frame * (i + 1));
    if (until && until()) return i + 1;
  }
  return n;
}

// ---------------------------------------------------------------- helpers

const Json& Driver::Require(const Json& request, const char* key) {
  auto it = request.find(key);
  if (it == request.end()) throw DriverError(std::string("missing \"") + key + "\"");
  return *it;
}

std::string Driver::RequireString(const Json& request, const char* key) {
  const Json& v = Require(request, key);
  if (!v.is_string()) throw DriverError(std::string("\"") + key + "\" must be a string");
  return v.get<std::string>();
}

int64_t Driver::RequireInt(const Json& request, const char* key) {
  const Json& v = Require(request, key);
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Accepts whole floats such as 5.0 but not 5.5. The bound lies just below 2^53, where doubles
    // still hold each integer exactly and the cast cannot overflow.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
  }
  throw DriverError(std::string("\"") + key + "\" must be an integer");
}

double Driver::RequireNumber(const Json& request, const char* key) {
  const Json& v = Require(request, key);
  if (!v.is_number()) throw DriverError(std::string("\"") + key + "\" must be a number");
  double d = v.get<double>();
  // NaN would slip through a caller's range test such as s < 0, so it is refused here.
  if (!std::isfinite(d)) throw DriverError(std::string("\"") + key + "\" must be finite");
  return d;
}

void Driver::RequireKnownComponent(std::string_view component) const {
  if (component == "GameObject" || component == "Transform" || TypeRegistry::Find(component)) return;
  // A type absent from the registry is still known while an object carries it, even an inactive
  // one.
  for (GameObject* go : world_.AllObjects())
    for (const auto& c : go->components())
      if (c->typeName() == component) return;
  throw DriverError("unknown component \"" + std::string(component) + "\"");
}

// An unknown name throws, while a known type that no active object carries gives an empty list;
// this tells a typo from a plain absence. An object with two matching components is listed once.
std::vector<GameObject*> Driver::ActiveObjectsWith(std::string_view component) const {
  RequireKnownComponent(component);
  bool any = component == "GameObject" || component == "Transform";
  std::vector<GameObject*> out;
  for (GameObject* go : world_.AllObjects()) {
    if (go->destroyPending() || !go->activeInHierarchy()) continue;
    bool carries = any;
    for (const auto& c : go->components())
      if (!carries && !c->destroyPending() && c->typeName() == component) carries = true;
    if (carries) out.push_back(go);
  }
  return out;
}

GameObject& Driver::ResolveObject(const Json& request) const {
  bool hasPath = request.contains("path");
  bool hasFind = request.contains("find");
  // Equal flags mean both keys or neither were given.
  if (hasPath == hasFind) throw DriverError("give exactly one of \"path\" and \"find\"");
  if (hasPath) {
    std::string path = RequireString(request, "path");
    GameObject* go = world_.FindByPath(path);
    if (!go) throw DriverError("no object at path \"" + path + "\"");
    return *go;
  }
  std::string component = RequireString(request, "find");
  auto found = ActiveObjectsWith(component);
  if (found.empty()) throw DriverError("no active object carries \"" + component + "\"");
  return *found.front();
}

Json Driver::ObjectPath(const GameObject& go) const { return world_.PathOf(go); }

}  // namespace kestrel
