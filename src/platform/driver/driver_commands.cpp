// The driver's own commands. Each answers the members of its {"ok":true,...} reply.
#include <climits>
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/driver/driver.h"
#include "platform/store/saved_state.h"

namespace kestrel {

namespace {

// ---- the built-in "GameObject" component ----
struct ObjectField {
  const char* name;
  const char* type;
  std::function<Json(GameObject&)> get;
  std::function<void(GameObject&, const Json&)> set;  // empty when read-only
};

// The table behind the "GameObject" component, which GetField serves without a TypeInfo. A null
// setter marks a field as read-only.
const std::vector<ObjectField>& ObjectFields() {
  static const std::vector<ObjectField> fields{
      {"name", "string", [](GameObject& g) { return Json(g.name()); },
       [](GameObject& g, const Json& v) {
         // Converted and checked before setName, so a refused value leaves the old name in place.
         std::string name = JsonConv<std::string>::From(v);
         // A path walks names by "/" and picks siblings by "[n]": such a name could never be
         // found again.
         if (name.find_first_of("/[") != std::string::npos) throw FieldError("a name must not contain \"/\" or \"[\"");
         g.setName(std::move(name));
       }},
      {"activeSelf", "bool", [](GameObject& g) { return Json(g.activeSelf()); },
       [](GameObject& g, const Json& v) { g.SetActive(JsonConv<bool>::From(v)); }},
      {"activeInHierarchy", "bool", [](GameObject& g) { return Json(g.activeInHierarchy()); }, nullptr},
      {"tag", "string", [](GameObject& g) { return Json(g.tag()); },
       [](GameObject& g, const Json& v) { g.setTag(JsonConv<std::string>::From(v)); }},
      {"layer", "int", [](GameObject& g) { return Json(g.layer()); },
       [](GameObject& g, const Json& v) {
         int l = JsonConv<int>::From(v);
         // Thrown before setLayer, so -1 or 32 leaves the layer unchanged.
         if (l < 0 || l > 31) throw FieldError("layer must be 0 to 31");
         g.setLayer(l);
       }},
  };
  return fields;
}

const ObjectField& FindObjectField(const std::string& name) {
  for (const auto& f : ObjectFields())
    if (name == f.name) return f;
  throw DriverError("GameObject has no field \"" + name + "\"");
}

// Finds the first component of that type on the object, passing over those about to be destroyed.
// Transform comes from its own accessor rather than the component list.
Component& ResolveComponent(Driver& d, GameObject& go, const std::string& component) {
  if (component == "Transform") return go.transform();
  for (const auto& c : go.components())
    if (!c->destroyPending() && c->typeName() == component) return *c;
  // Throws its own error for a name that no type has, so the message below is left for real types
  // this object lacks.
  d.RequireKnownComponent(component);
  throw DriverError("\"" + d.world().PathOf(go) + "\" has no component \"" + component + "\"");
}

const FieldInfo& ResolveField(const TypeInfo& type, const std::string& field) {
  const FieldInfo* f = type.FindField(field);
  if (!f) throw DriverError(type.name + " has no field \"" + field + "\"");
  return *f;
}

// Conversion errors name the field they came from.
template <class F>
auto WithField(const std::string& where, F&& f) {
  // Only conversion errors are rewritten; a DriverError thrown inside f passes through unchanged.
  try {
    return f();
  } catch (const FieldError& e) {
    // For a layer of 40 the client reads "GameObject.layer: layer must be 0 to 31", after the
    // command name that Handle puts in front.
    throw DriverError(where + ": " + e.what());
  } catch (const Json::exception& e) {
    throw DriverError(where + ": wrong value type (" + e.what() + ")");
  }
}

// Serves both "get" and "set": a null newValue means read only. After a write the field is read
// again, so the answer shows what the setter left there, which may differ from what was sent.
Json GetField(Driver& d, const Json& req, const Json* newValue) {
  GameObject& go = d.ResolveObject(req);
  std::string component = Driver::RequireString(req, "component");
  std::string field = Driver::RequireString(req, "field");
  std::string where = component + "." + field;
  if (component == "GameObject") {
    const ObjectField& f = FindObjectField(field);
    if (newValue) {
      if (!f.set) throw DriverError(where + " is read-only");
      WithField(where, [&] { f.set(go, *newValue); });
    }
    return Json{{"value", f.get(go)}};
  }
  Component& c = ResolveComponent(d, go, component);
  const FieldInfo& f = ResolveField(c.typeInfo(), field);
  // Class-wide fields have no instance, so their accessors get null. The request must still name
  // an object that carries the component; "static_get" and "static_set" need none.
  Component* self = f.isStatic ? nullptr : &c;
  if (newValue) {
    if (!f.set) throw DriverError(where + " is read-only");
    WithField(where, [&] { f.set(self, *newValue); });
  }
  return Json{{"value", WithField(where, [&] { return f.get(self); })}};
}

// Looks only in the registry, as there is no object to take a type from. Instance fields are
// refused because the callers pass null as the instance.
const FieldInfo& ResolveStaticField(const Json& req) {
  std::string cls = Driver::RequireString(req, "class");
  std::string field = Driver::RequireString(req, "field");
  const TypeInfo* type = TypeRegistry::Find(cls);
  if (!type) throw DriverError("unknown class \"" + cls + "\"");
  const FieldInfo& f = ResolveField(*type, field);
  if (!f.isStatic) throw DriverError(cls + "." + field + " is not a class-wide field");
  return f;
}

Json PrefValue(const SavedState::Entry& e) { return e.isInt ? Json(e.intValue) : Json(e.stringValue); }

Json Load(Driver& d, const Json& req) {
  const Json& scene = Driver::Require(req, "scene");
  SceneManager& scenes = d.world().scenes();
  if (scene.is_string()) {
    std::string name = scene.get<std::string>();
    // Tested before LoadScene so that an unknown scene is reported at once and no frame runs.
    if (!scenes.Has(name)) throw DriverError("no scene named \"" + name + "\"");
    scenes.LoadScene(name);
  } else if (scene.is_number_integer()) {
    int64_t index = scene.get<int64_t>();
    // The range test comes before the narrowing: 4294967296 cast to int would become 0 and load
    // the wrong scene.
    if (index < INT_MIN || index > INT_MAX || !scenes.Has(static_cast<int>(index)))
      throw DriverError("no scene with build index " + std::to_string(index));
    scenes.LoadScene(static_cast<int>(index));
  } else {
    throw DriverError("\"scene\" must be a name or a build index");
  }
  // The load happens at the end of this frame; the next one is the scene's first frame.
  d.RunFrames(2);
  // Read after the frames have run, so the answer describes the scene that is active then.
  const SceneInfo& active = scenes.activeScene();
  return Json{{"scene", active.name}, {"buildIndex", active.buildIndex}, {"frameCount", d.world().time().frameCount}};
}

Json TimeAnswer(Driver& d) {
  const TimeState& t = d.world().time();
  return Json{{"time", t.time}, {"unscaledTime", t.unscaledTime}, {"timeScale", t.timeScale}, {"frameCount", t.frameCount}};
}

// Ten minutes of game time at 60 frames a second: a longer run is several requests, so a typo
// cannot hold the game for hours with no way to stop it.
constexpr int64_t kMaxFramesPerCommand = 36'000;

Json Frames(Driver& d, const Json& req) {
  int64_t n = Driver::RequireInt(req, "n");
  // Zero is allowed and just returns the clock.
  if (n < 0 || n > kMaxFramesPerCommand)
    throw DriverError("\"n\" must be 0 to " + std::to_string(kMaxFramesPerCommand));
  d.RunFrames(n);
  Json a = TimeAnswer(d);
  a["frames"] = n;
  return a;
}

// Turns unscaled seconds into whole frames, rounded up: at 1/60 s, 0.11 s is 6.6 frames and runs
// 7. The answer's "frames" tells how many that was.
Json Advance(Driver& d, const Json& req) {
  double s = Driver::RequireNumber(req, "seconds");
  if (s < 0) throw DriverError("\"seconds\" must not be negative");
  // The small tolerance absorbs division error, so a quotient a hair above 6 gives 6 frames and
  // not 7.
  double frames = std::ceil(s / d.frameSeconds() - 1e-9);
  // Compared as a double because casting a huge value to int64_t would be undefined. At 1/60 s,
  // 600 seconds just fits.
  if (frames > static_cast<double>(kMaxFramesPerCommand))
    throw DriverError("\"seconds\" needs more than " + std::to_string(kMaxFramesPerCommand) +
                      " frames; split the run into several requests");
  int64_t n = static_cast<int64_t>(frames);
  bool realtime = false;
  // The key is optional, and operator[] on a const Json must not be used for a missing key.
  if (req.contains("realtime")) {
    if (!req["realtime"].is_boolean()) throw DriverError("\"realtime\" must be true or false");
    realtime = req["realtime"].get<bool>();
  }
  if (realtime)
    d.RunFramesRealtime(n);
  else
    d.RunFrames(n);
  Json a = TimeAnswer(d);
  a["frames"] = n;
  return a;
}

Json FrameTime(Driver& d, const Json& req) {
  double s = Driver::RequireNumber(req, "seconds");
  // Zero must stay out because Advance divides by the frame time. The new length holds for all
  // later frames of this driver, including those that "load" runs.
  if (!(s > 0 && s <= 1)) throw DriverError("\"seconds\" must be above 0 and at most 1");
  d.setFrameSeconds(s);
  return Json{{"seconds", s}};
}

// Lists inactive objects too, unlike "find", and gives both active flags so the client can tell
// them apart. Objects and components about to be destroyed are left out.
Json Tree(Driver& d, const Json&) {
  Json objects = Json::array();
  for (GameObject* go : d.world().AllObjects()) {
    if (go->destroyPending()) continue;
    // Added by hand, matching ResolveComponent, which also treats Transform apart from the
    // component list.
    Json comps = Json::array({"Transform"});
    for (const auto& c : go->components())
      if (!c->destroyPending()) comps.push_back(std::string(c->typeName()));
    objects.push_back(Json{{"path", d.world().PathOf(*go)},
                           {"activeSelf", go->activeSelf()},
                           {"activeInHierarchy", go->activeInHierarchy()},
                           {"tag", go->tag()},
                           {"layer", go->layer()},
                           {"components", comps}});
  }
  return Json{{"objects", objects}};
}

// Gives an empty list when the type is known but no active object carries it; an unknown type is
// an error.
Json Find(Driver& d, const Json& req) {
  Json paths = Json::array();
  for (GameObject* go : d.ActiveObjectsWith(Driver::RequireString(req, "component")))
    paths.push_back(d.world().PathOf(*go));
  return Json{{"paths", paths}};
}

Json Call(Driver& d, const Json& req) {
  GameObject& go = d.ResolveObject(req);
  std::string component = Driver::RequireString(req, "component");
  std::string method = Driver::RequireString(req, "method");
  Json args = req.value("args", Json::array());
  if (!args.is_array()) throw DriverError("\"args\" must be a list");
  // Refused here because ResolveComponent would accept the name as known and then claim that the
  // object has no such component.
  if (component == "GameObject") throw DriverError("GameObject has no operation \"" + method + "\"");
  Component& c = ResolveComponent(d, go, component);
  const MethodInfo* m = c.typeInfo().FindMethod(method);
  if (!m) throw DriverError(component + " has no operation \"" + method + "\"");
  // Checked before the call, so the operation gets exactly as many arguments as it declares.
  if (args.size() != m->arity)
    throw DriverError(component + "." + method + " takes " + std::to_string(m->arity) + " argument(s), got " +
                      std::to_string(args.size()));
  std::string where = component + "." + method;
  // Argument conversion errors are reported under "component.method". Other standard exceptions
  // from the operation reach Handle, which answers them as errors too.
  return Json{{"value", WithField(where, [&] { return m->call(&c, args); })}};
}

Json PrefsSet(Driver&, const Json& req) {
  std::string key = Driver::RequireString(req, "key");
  const Json& v = Driver::Require(req, "value");
  bool saved = false;
  // Must come before the signed test, which is also true for unsigned numbers:
  // 18446744073709551615 read as int64_t would become -1 and pass the range check. A parsed 5
  // lands here, -5 in the next branch, and 5.0 in neither.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) throw DriverError("\"value\" does not fit a 32-bit int");
    saved = SavedState::SetInt(key, static_cast<int>(v.get<uint64_t>()));
  } else if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < INT_MIN || i > INT_MAX) throw DriverError("\"value\" does not fit a 32-bit int");
    saved = SavedState::SetInt(key, static_cast<int>(i));
  } else if (v.is_string()) {
    saved = SavedState::SetString(key, v.get_ref<const std::string&>());
  } else {
    throw DriverError("\"value\" must be an int or a string");
  }
  // The game goes on with the value in memory, but the caller must know it is not saved.
  if (!saved) throw DriverError("not saved: " + SavedState::saveProblem() + "; the value holds for this run only");
  return Json{{"value", v}};
}

Json PrefsGet(Driver&, const Json& req) {
  std::string key = Driver::RequireString(req, "key");
  if (auto e = SavedState::Get(key)) return Json{{"value", PrefValue(*e)}, {"type", e->isInt ? "int" : "string"}};
  // A missing key is not an error: null for both members sets it apart from a stored empty string.
  return Json{{"value", nullptr}, {"type", nullptr}};
}

Json Prefs(Driver&, const Json&) {
  // Starts as an object so that an empty store answers {} rather than null.
  Json prefs = Json::object();
  for (const auto& e : SavedState::All())
    prefs[e.key] = Json{{"type", e.isInt ? "int" : "string"}, {"value", PrefValue(e)}};
  return Json{{"prefs", prefs}};
}

Json LogLines(Driver&, const Json& req) {
  int64_t since = req.contains("since") ? Driver::RequireInt(req, "since") : 0;
  if (since < 0) throw DriverError("\"since\" must not be negative");
  Json lines = Json::array();
  // Starts at the oldest line still kept, so numbers stay true after old lines are dropped: with
  // since 0 and first kept 100, the first line is numbered 100. The loop evaluates Since(n) once,
  // before n starts counting.
  size_t n = std::max(static_cast<size_t>(since), LogSink::FirstKept());
  for (const LogLine& l : LogSink::Since(n))
    lines.push_back(Json{{"n", n++}, {"level", LogSink::LevelName(l.level)}, {"text", l.text}});
  // A client passes "next" back as "since" to go on from here.
  return Json{{"lines", lines}, {"next", LogSink::Count()}};
}

}  // namespace

// Runs once, from EnsureBuiltins, ahead of additions by other modules; a module that reuses one of
// these names is therefore the one refused.
void RegisterBuiltinDriverCommands() {
  Driver::AddCommand("load", Load);
  Driver::AddCommand("advance", Advance);
  Driver::AddCommand("frames", Frames);
  Driver::AddCommand("frame_time", FrameTime);
  Driver::AddCommand("time", [](Driver& d, const Json&) { return TimeAnswer(d); });
  Driver::AddCommand("tree", Tree);
  Driver::AddCommand("find", Find);
  Driver::AddCommand("get", [](Driver& d, const Json& r) { return GetField(d, r, nullptr); });
  // Require runs before GetField, so a missing "value" is reported ahead of a bad object or field.
  // The pointer refers into the request, which outlives the call.
  Driver::AddCommand("set", [](Driver& d, const Json& r) { return GetField(d, r, &Driver::Require(r, "value")); });
  Driver::AddCommand("call", Call);
  Driver::AddCommand("static_get", [](Driver&, const Json& r) {
    const FieldInfo& f = ResolveStaticField(r);
    return Json{{"value", f.get(nullptr)}};
  });
  Driver::AddCommand("static_set", [](Driver&, const Json& r) {
    const FieldInfo& f = ResolveStaticField(r);
    std::string where = Driver::RequireString(r, "class") + "." + f.name;
    if (!f.set) throw DriverError(where + " is read-only");
    const Json& v = Driver::Require(r, "value");
    // The setter gets null as its instance, which is valid because ResolveStaticField let only
    // class-wide fields through. The value is then read back for the answer, as "set" does.
    WithField(where, [&] { f.set(nullptr, v); });
    return Json{{"value", f.get(nullptr)}};
  });
  Driver::AddCommand("prefs", Prefs);
  Driver::AddCommand("prefs_get", PrefsGet);
  Driver::AddCommand("prefs_set", PrefsSet);
  Driver::AddCommand("log", LogLines);
  // Only raises the flag; Run still writes this answer and then leaves its loop. The null result
  // makes the reply a bare {"ok":true}.
  Driver::AddCommand("quit", [](Driver& d, const Json&) {
    d.RequestQuit();
    return Json();
  });
}

}  // namespace kestrel
