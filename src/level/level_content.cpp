/*
 * Turns the level files into checked LevelSpec values and refuses a bad file with an error that
 * says where the fault lies. LoadLevels sorts the folder's files by number and passes their text
 * to ParseLevel, which parses the JSON and hands it to ReadLevel. A Reader then walks the
 * document, carrying its path along for messages. Loops and the train are read before the targets
 * that refer to them, and the city after both, because landmarks are checked against the places
 * the level uses. GameLevels keeps the loaded list for the rest of the run.
 */
#include "level/level_content.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "models/building_models.h"
#include "platform/core/content_file.h"

namespace kestrel {

namespace {

// "level_NN.json" -> NN; -1 for any other name.
int LevelFileNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "level_", kSuffix = ".json";
  // The name must be longer than prefix and suffix together, so "level_.json", with no digits, is
  // turned away here.
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
    return -1;
  const std::string digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // At most three characters, each a digit, means std::stoi below can neither throw nor overflow.
  // "level_7.json" and "level_07.json" both give 7; LoadLevels refuses such a pair through its
  // sequence check.
  if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoi(digits);
}

// Limits no level could need; past them a file is refused before it can eat the machine.
constexpr size_t kMaxLevelFileBytes = 256u << 10;
constexpr size_t kMaxTargets = 64;
constexpr size_t kMaxLoops = 16;
constexpr size_t kMaxLoopPoints = 256;
constexpr size_t kMaxPlanes = 8;
constexpr size_t kMaxPathPoints = 64;
constexpr size_t kMaxBuildingColours = 32;
constexpr size_t kMaxLandmarks = 16;
constexpr size_t kMaxName = 64;
constexpr size_t kMaxTask = 500;
constexpr int kMaxLevels = 200;

// Walks a JSON document, remembering where it is for the error text.
class Reader {
 public:
  // Keeps a reference to the JSON, not a copy, so the document must outlive this Reader and those
  // made from it by At().
  Reader(const Json& j, std::string where) : j_(j), where_(std::move(where)) {}

  // The path grows with each At(), so a message can read "level_03.json.targets[2].health:
  // expected a number".
  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(where_ + ": " + what); }

  // Refusing unknown keys means a misspelt optional key stops the load instead of quietly leaving
  // the default in place.
  void OnlyKeys(std::initializer_list<const char*> allowed) const {
    if (!j_.is_object()) Fail("expected an object");
    for (const auto& item : j_.items()) {
      const std::string& k = item.key();
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
        Fail("unknown key \"" + k + "\"");
    }
  }
  bool Has(const char* key) const { return j_.contains(key); }
  Reader At(const char* key) const {
    if (!j_.contains(key)) Fail("missing \"" + std::string(key) + "\"");
    return Reader(j_.at(key), where_ + "." + key);
  }
  // Callers keep i below Size(), which also confirms that the value is a list.
  Reader At(size_t i) const { return Reader(j_.at(i), where_ + "[" + std::to_string(i) + "]"); }
  size_t Size() const {
    if (!j_.is_array()) Fail("expected a list");
    return j_.size();
  }
  // A list of at most `most` entries: more than any level needs is a mistake, and a level
  // with thousands of them would never get to its first frame.
  size_t Size(size_t most) const {
    const size_t n = Size();
    if (n > most) Fail(std::to_string(n) + " entries, more than the " + std::to_string(most) + " a level may have");
    return n;
  }

  double Number(double lo, double hi) const {
    if (!j_.is_number()) Fail("expected a number");
    double v = j_.get<double>();
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(v >= lo && v <= hi)) {
      std::ostringstream s;
      s << v << " is outside [" << lo << ", " << hi << "]";
      Fail(s.str());
    }
    return v;
  }
  int Int(int lo, int hi) const {
    // A value written as 3.0 is not an integer to the JSON library and is refused. The range is
    // checked on the wide type before narrowing, so 3000000000 gives an error rather than a
    // wrapped int.
    if (!j_.is_number_integer()) Fail("expected a whole number");
    long long v = j_.get<long long>();
    if (v < lo || v > hi) Fail(std::to_string(v) + " is outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return static_cast<int>(v);
  }
  bool Bool() const {
    if (!j_.is_boolean()) Fail("expected true or false");
    return j_.get<bool>();
  }
  std::string String(size_t maxLength = kMaxName) const {
    if (!j_.is_string()) Fail("expected a string");
    std::string s = j_.get<std::string>();
    // Refusing empty text lets an empty TargetSpec::loop stand for "no loop given" when ReadLevel
    // checks the names.
    if (s.empty()) Fail("must not be empty");
    if (s.size() > maxLength) Fail(std::to_string(s.size()) + " characters, more than " + std::to_string(maxLength));
    return s;
  }
  Vector3 Vec3() const {
    if (!j_.is_array() || j_.size() != 3) Fail("expected a list of 3 numbers");
    float v[3];
    for (size_t i = 0; i < 3; ++i) v[i] = static_cast<float>(At(i).Number(-1e5, 1e5));
    return {v[0], v[1], v[2]};
  }
  // "#rrggbb"
  Color Colour() const {
    const std::string s = String();
    // The cast matters because std::isxdigit is undefined for negative char values. With six hex
    // digits confirmed, std::stoul cannot fail and the result fits in 24 bits: "#ff8000" becomes
    // 0xff8000.
    const bool hex = s.size() == 7 && s[0] == '#' &&
                     std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) Fail("expected a colour \"#rrggbb\", not \"" + s + "\"");
    return Color::Hex(static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16)));
  }
  Pose ReadPose() const {
    OnlyKeys({"position", "rotation"});
    Pose p;
    p.position = At("position").Vec3();
    if (Has("rotation")) p.eulerAngles = At("rotation").Vec3();
    return p;
  }

 private:
  const Json& j_;
  std::string where_;
};

TargetSpec ReadTarget(const Reader& r) {
  r.OnlyKeys({"name", "kind", "behaviour", "health", "late", "position", "rotation", "loop", "twoWay", "onTrain",
              "offset"});
  TargetSpec t;
  t.name = r.At("name").String();
  t.kind = r.At("kind").String();
  const auto& kinds = TargetKinds();
  if (std::find(kinds.begin(), kinds.end(), t.kind) == kinds.end())
    r.At("kind").Fail("unknown kind \"" + t.kind + "\" (car, police_car, helicopter, soldier)");
  const std::string behaviour = r.At("behaviour").String();
  if (behaviour == "ai") {
    // The behaviour word survives only as this flag, which countedTargets() adds up; traffic is
    // left out of that count.
    t.counted = true;
  } else if (behaviour == "traffic") {
    t.counted = false;
  } else {
    r.At("behaviour").Fail("expected \"ai\" or \"traffic\", not \"" + behaviour + "\"");
  }
  t.health = static_cast<float>(r.At("health").Number(1, 1e6));
  if (r.Has("late")) t.late = r.At("late").Bool();
  t.pose.position = r.At("position").Vec3();
  if (r.Has("rotation")) t.pose.eulerAngles = r.At("rotation").Vec3();
  // Keys that belong to another kind are refused even when their value would change nothing:
  // "twoWay": false on a soldier is still an error.
  const bool car = t.kind == "car" || t.kind == "police_car";
  if (r.Has("loop")) {
    if (!car) r.At("loop").Fail("only cars drive loops, not a " + t.kind);
    // Just the name is taken here. ReadLevel checks that such a loop exists, since a target cannot
    // see the level's loops.
    t.loop = r.At("loop").String();
  }
  if (r.Has("twoWay")) {
    if (!car) r.At("twoWay").Fail("only cars drive loops, not a " + t.kind);
    t.twoWay = r.At("twoWay").Bool();
  }
  if (r.Has("onTrain")) {
    if (t.kind != "soldier") r.At("onTrain").Fail("only soldiers ride the train, not a " + t.kind);
    t.onTrain = r.At("onTrain").Bool();
  }
  if (r.Has("offset")) {
    if (t.kind != "helicopter") r.At("offset").Fail("only helicopters hover at an offset, not a " + t.kind);
    t.offset = r.At("offset").Vec3();
  }
  return t;
}

LoopSpec ReadLoop(const Reader& r) {
  r.OnlyKeys({"name", "points", "centre", "radius", "count"});
  LoopSpec l;
  l.name = r.At("name").String();
  // The two answers are equal when both keys are present or both are absent, so this one test
  // refuses both cases.
  if (r.Has("points") == r.Has("centre")) r.Fail("give either \"points\" or \"centre\" with \"radius\"");
  if (r.Has("points")) {
    Reader pts = r.At("points");
    if (pts.Size(kMaxLoopPoints) < 3) pts.Fail("a loop needs at least 3 points");
    for (size_t i = 0; i < pts.Size(); ++i) l.points.push_back(pts.At(i).Vec3());
    // These keys would have no effect beside explicit points, so they are refused rather than
    // ignored.
    if (r.Has("radius") || r.Has("count")) r.Fail("\"radius\" and \"count\" go with \"centre\", not \"points\"");
  } else {
    // In this form the radius is required, while the count may be left to its default; a given
    // count starts at 3, like the shortest list of points.
    l.centre = r.At("centre").Vec3();
    l.radius = static_cast<float>(r.At("radius").Number(5, 5000));
    if (r.Has("count")) l.count = r.At("count").Int(3, 256);
  }
  return l;
}

TrainSpec ReadTrain(const Reader& r) {
  r.OnlyKeys({"position", "rotation", "wagons", "speed", "trigger"});
  TrainSpec t;
  t.pose.position = r.At("position").Vec3();
  if (r.Has("rotation")) t.pose.eulerAngles = r.At("rotation").Vec3();
  if (r.Has("wagons")) t.wagons = r.At("wagons").Int(0, 20);
  if (r.Has("speed")) t.speed = static_cast<float>(r.At("speed").Number(0.1, 200));
  // The trigger and its position are required; rotation and size keep their defaults when absent.
  Reader trig = r.At("trigger");
  trig.OnlyKeys({"position", "rotation", "size"});
  t.trigger.position = trig.At("position").Vec3();
  if (trig.Has("rotation")) t.trigger.eulerAngles = trig.At("rotation").Vec3();
  if (trig.Has("size")) t.triggerSize = trig.At("size").Vec3();
  return t;
}

PlaneSpec ReadPlane(const Reader& r) {
  r.OnlyKeys({"trigger", "size", "speed", "path"});
  PlaneSpec p;
  p.triggerPosition = r.At("trigger").Vec3();
  if (r.Has("size")) p.triggerSize = r.At("size").Vec3();
  if (r.Has("speed")) p.speed = static_cast<float>(r.At("speed").Number(0.1, 500));
  Reader path = r.At("path");
  if (path.Size(kMaxPathPoints) < 2) path.Fail("a flight path needs at least 2 points");
  for (size_t i = 0; i < path.Size(); ++i) {
    Reader pt = path.At(i);
    pt.OnlyKeys({"point", "handle"});
    p.points.push_back(pt.At("point").Vec3());
    // An entry is added even when the file gives no handle, so points and handles keep equal
    // lengths and share an index.
    p.handles.push_back(pt.Has("handle") ? pt.At("handle").Vec3() : Vector3{});
  }
  return p;
}

LookSpec ReadLook(const Reader& r) {
  r.OnlyKeys({"sky", "fog", "ambient", "sun", "ground", "road", "buildings"});
  LookSpec l;
  // The sky colour also sets the fog colour, so this must come before the fog section, whose own
  // "color" then overrides it.
  if (r.Has("sky")) l.sky = l.fogColor = r.At("sky").Colour();
  if (r.Has("fog")) {
    Reader fog = r.At("fog");
    fog.OnlyKeys({"color", "start", "end"});
    if (fog.Has("color")) l.fogColor = fog.At("color").Colour();
    if (fog.Has("start")) l.fogStart = static_cast<float>(fog.At("start").Number(0, 5000));
    if (fog.Has("end")) l.fogEnd = static_cast<float>(fog.At("end").Number(1, 10000));
    // Compares the final values, so a file that gives just one of the two is checked against the
    // other's default. Equal values are refused as well.
    if (l.fogEnd <= l.fogStart) fog.Fail("\"end\" must lie beyond \"start\"");
  }
  if (r.Has("ambient")) l.ambient = r.At("ambient").Colour();
  if (r.Has("sun")) {
    Reader sun = r.At("sun");
    sun.OnlyKeys({"color", "intensity", "rotation"});
    if (sun.Has("color")) l.sunColor = sun.At("color").Colour();
    if (sun.Has("intensity")) l.sunIntensity = static_cast<float>(sun.At("intensity").Number(0, 8));
    if (sun.Has("rotation")) l.sunRotation = sun.At("rotation").Vec3();
  }
  if (r.Has("ground")) l.ground = r.At("ground").Colour();
  if (r.Has("road")) l.road = r.At("road").Colour();
  if (r.Has("buildings")) {
    Reader b = r.At("buildings");
    if (b.Size(kMaxBuildingColours) == 0) b.Fail("give at least one colour");
    // The file's colours replace the default ones instead of adding to them. The list is known to
    // hold at least one by now, so the palette cannot end up empty.
    l.buildings.clear();
    for (size_t i = 0; i < b.Size(); ++i) l.buildings.push_back(b.At(i).Colour());
  }
  return l;
}

// One of `names`, or a message listing them.
std::string OneOf(const Reader& r, const std::vector<std::string>& names, const char* what) {
  const std::string v = r.String();
  if (std::find(names.begin(), names.end(), v) != names.end()) return v;
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  // Fail does not return, so no value is needed after it.
  r.Fail("unknown " + std::string(what) + " \"" + v + "\" (" + list + ")");
}

// A block centre on the city grid: 30 + 60k metres, within the ground.
float BlockCentre(const Reader& r, double v) {
  // k is the block's index on the grid and must be whole, give or take 1e-6. For 90 it is 1 and
  // for -30 it is -1, both accepted; for 60 it is 0.5, which is refused.
  const double k = (v - 30.0) / 60.0;
  if (std::fabs(v) > kBlockReach || std::fabs(k - std::round(k)) > 1e-6) {
    std::ostringstream s;
    s << v << " is not a block centre (30 + 60k, within +-" << kBlockReach << ")";
    r.Fail(s.str());
  }
  return static_cast<float>(v);
}

CitySpec ReadCity(const Reader& r) {
  r.OnlyKeys({"district", "seed", "edge", "litWindows", "landmarks"});
  CitySpec c;
  if (r.Has("district")) c.district = OneOf(r.At("district"), Districts(), "district");
  if (r.Has("seed")) c.seed = r.At("seed").Int(0, 1000000);
  if (r.Has("edge")) c.edge = OneOf(r.At("edge"), EdgeKinds(), "edge");
  if (r.Has("litWindows")) c.litWindows = static_cast<float>(r.At("litWindows").Number(0, 1));
  if (r.Has("landmarks")) {
    Reader list = r.At("landmarks");
    // Remembers the blocks already taken, so that two landmarks cannot share one.
    std::set<std::pair<float, float>> used;
    for (size_t i = 0; i < list.Size(kMaxLandmarks); ++i) {
      Reader m = list.At(i);
      m.OnlyKeys({"kind", "block"});
      LandmarkSpec l;
      l.kind = OneOf(m.At("kind"), models::LandmarkKinds(), "landmark");
      Reader block = m.At("block");
      if (block.Size() != 2) block.Fail("expected [x, z], a block centre in metres");
      // The index is spelled size_t{0} because a plain 0 could also convert to a null const char*
      // and make the call to At() ambiguous.
      l.x = BlockCentre(block.At(size_t{0}), block.At(size_t{0}).Number(-1e5, 1e5));
      l.z = BlockCentre(block.At(size_t{1}), block.At(size_t{1}).Number(-1e5, 1e5));
      if (!used.insert({l.x, l.z}).second) block.Fail("a second landmark in the same block");
      c.landmarks.push_back(std::move(l));
    }
  }
  return c;
}

// Declared ahead because ParseLevel, which lies outside the unnamed namespace, calls it before its
// definition.
LevelSpec ReadLevel(const Json& doc, const std::string& source);

}  // namespace

// Collects the places that ReadLevel keeps landmarks away from. Soldiers on the train are left
// out, as the train's run is added on its own, and plane paths are not included.
std::vector<Vector3> LevelSpec::KeyPoints() const {
  std::vector<Vector3> out{startPoint.position, container.position};
  for (const TargetSpec& t : targets)
    if (!t.onTrain) out.push_back(t.pose.position);
  for (const LoopSpec& l : loops) {
    out.insert(out.end(), l.points.begin(), l.points.end());
    // Runs for loops given as a circle, which have no points of their own. With count 4 and radius
    // 10 it yields points 10 metres from the centre along +x, +z, -x and -z.
    for (int i = 0; l.points.empty() && i < l.count; ++i) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(l.count);
      out.push_back(l.centre + Vector3{std::cos(a) * l.radius, 0, std::sin(a) * l.radius});
    }
  }
  if (train) {
    // The train runs from its start to its trigger: every few metres of the run.
    const Vector3 a = train->pose.position, b = train->trigger.position;
    // A run of 100 metres gives 26 steps, so 27 points a little under 4 metres apart. The added 1
    // keeps the division below valid when start and trigger coincide, and the cap of 2000 bounds
    // the list for very long runs, at the price of wider gaps.
    const int steps = std::min(2000, static_cast<int>(Vector3::Distance(a, b) / 4.0f) + 1);
    for (int i = 0; i <= steps; ++i) out.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)));
  }
  return out;
}

int LevelSpec::countedTargets() const {
  return static_cast<int>(std::count_if(targets.begin(), targets.end(), [](const TargetSpec& t) { return t.counted; }));
}

std::string LevelsDir() {
  // KESTREL_LEVELS swaps only the levels (test fixtures) and keeps the rest of the assets.
  if (const char* levels = std::getenv("KESTREL_LEVELS"); levels && *levels) return levels;
  return AssetPath("levels");
}

LevelSpec ParseLevel(const std::string& text, const std::string& source) {
  // Checked before parsing, so an oversized text costs no parsing work. LoadLevels passes the same
  // limit when it reads the file, but this function can also be given text from elsewhere.
  if (text.size() > kMaxLevelFileBytes)
    throw ContentError(source + ": " + std::to_string(text.size()) + " bytes, more than a level file may have (" +
                       std::to_string(kMaxLevelFileBytes) + ")");
  const Json doc = ParseContentJson(text, source);
  return ReadContent(source, [&] { return ReadLevel(doc, source); });
}

namespace {

LevelSpec ReadLevel(const Json& doc, const std::string& source) {
  Reader r(doc, source);
  r.OnlyKeys({"level", "reward", "time", "playerDamageAmount", "aiShootDelay", "task", "startPoint", "container",
              "lateCarsEnabled", "firstCarEnableTime", "targets", "loops", "train", "planes", "bike", "gun", "look", "city"});
  LevelSpec l;
  l.number = r.At("level").Int(1, 999);
  l.reward = r.At("reward").Int(0, 100000000);
  l.timeToReach = static_cast<float>(r.At("time").Number(1, 36000));
  l.playerDamageAmount = static_cast<float>(r.At("playerDamageAmount").Number(0, 1e6));
  if (r.Has("aiShootDelay")) l.aiShootDelay = static_cast<float>(r.At("aiShootDelay").Number(0.1, 600));
  l.task = r.At("task").String(kMaxTask);
  if (r.Has("bike")) l.bike = r.At("bike").Int(0, 9);
  if (r.Has("gun")) l.gun = r.At("gun").Int(0, 9);
  l.startPoint = r.At("startPoint").ReadPose();
  l.container = r.At("container").ReadPose();
  if (r.Has("firstCarEnableTime")) l.firstCarEnableTime = static_cast<float>(r.At("firstCarEnableTime").Number(0, 3600));
  // Must come before the targets, which are checked against these names. Duplicates are refused
  // because a target picks its loop by name alone.
  if (r.Has("loops")) {
    Reader loops = r.At("loops");
    std::set<std::string> loopNames;
    for (size_t i = 0; i < loops.Size(kMaxLoops); ++i) {
      LoopSpec loop = ReadLoop(loops.At(i));
      if (!loopNames.insert(loop.name).second) loops.At(i).At("name").Fail("duplicate loop name \"" + loop.name + "\"");
      l.loops.push_back(std::move(loop));
    }
  }
  if (r.Has("train")) l.train = ReadTrain(r.At("train"));
  if (r.Has("look")) l.look = ReadLook(r.At("look"));
  if (r.Has("planes")) {
    Reader planes = r.At("planes");
    for (size_t i = 0; i < planes.Size(kMaxPlanes); ++i) l.planes.push_back(ReadPlane(planes.At(i)));
  }
  Reader targets = r.At("targets");
  std::set<std::string> names;
  for (size_t i = 0; i < targets.Size(kMaxTargets); ++i) {
    TargetSpec t = ReadTarget(targets.At(i));
    if (!names.insert(t.name).second) targets.At(i).At("name").Fail("duplicate target name \"" + t.name + "\"");
    if (!t.loop.empty() && std::none_of(l.loops.begin(), l.loops.end(), [&](const LoopSpec& s) { return s.name == t.loop; }))
      targets.At(i).At("loop").Fail("no loop named \"" + t.loop + "\" in \"loops\"");
    // Relies on the train having been read above; moved earlier, this would refuse valid riders.
    if (t.onTrain && !l.train) targets.At(i).At("onTrain").Fail("the level has no \"train\"");
    l.targets.push_back(std::move(t));
  }
  if (r.Has("city")) {
    l.city = ReadCity(r.At("city"));
    // A landmark fills its block: the level must not need anything there.
    const std::vector<Vector3> keys = l.KeyPoints();
    for (size_t i = 0; i < l.city.landmarks.size(); ++i) {
      const LandmarkSpec& m = l.city.landmarks[i];
      // Compares ground distance on x and z separately and ignores height. For a landmark at (30,
      // 90), a point at (45, 100) is 15 and 10 metres off and is refused, while one at (46, 90) is
      // exactly 16 off and passes.
      for (const Vector3& p : keys)
        if (std::fabs(p.x - m.x) < 16 && std::fabs(p.z - m.z) < 16)
          r.At("city").At("landmarks").At(i).Fail("the block holds a place the level uses, at (" +
                                                  std::to_string(static_cast<int>(p.x)) + ", " +
                                                  std::to_string(static_cast<int>(p.z)) + ")");
    }
  }
  const bool anyLate = std::any_of(l.targets.begin(), l.targets.end(), [](const TargetSpec& t) { return t.late; });
  // Left out, the setting follows the targets: on when one is marked late. An explicit false is
  // accepted beside late targets, but an explicit true without one is refused below.
  l.lateCarsEnabled = r.Has("lateCarsEnabled") ? r.At("lateCarsEnabled").Bool() : anyLate;
  if (l.lateCarsEnabled && !anyLate) r.At("lateCarsEnabled").Fail("late cars enabled but no target is marked \"late\"");
  return l;
}

}  // namespace

std::vector<LevelSpec> LoadLevels(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code form reports a missing or unreadable folder as false instead of throwing its
  // own exception, so the caller gets a ContentError.
  if (!fs::is_directory(dir, ec)) throw ContentError(dir + ": level folder not found");
  std::vector<std::pair<int, fs::path>> files;
  // If the folder cannot be opened, the iterator starts at its end and the empty list is reported
  // below. Files with other names are skipped.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (int n = LevelFileNumber(e.path().filename().string()); n >= 0) files.emplace_back(n, e.path());
  // Directory order is unspecified, and sorting by number puts 2 before 10, which sorting by name
  // would not do without leading zeros.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw ContentError(dir + ": no level_NN.json files");
  if (files.size() > kMaxLevels) throw ContentError(dir + ": " + std::to_string(files.size()) + " level files, more than " + std::to_string(kMaxLevels));
  std::vector<LevelSpec> out;
  for (const auto& [n, path] : files) {
    LevelSpec l = ParseLevel(ReadContentFile(path.string(), kMaxLevelFileBytes), path.string());
    // The next number must be one more than the levels read so far, so files 1, 2 and 4 fail at 4
    // with 3 expected. Gaps, duplicates and a level 0 are refused this way, and level n ends up at
    // index n - 1.
    const int expected = static_cast<int>(out.size()) + 1;
    if (n != expected) throw ContentError(path.string() + ": expected level " + std::to_string(expected) + " next (levels run 1, 2, 3, ...)");
    if (l.number != n) throw ContentError(path.string() + ".level: says " + std::to_string(l.number) + " but the file name says " + std::to_string(n));
    out.push_back(std::move(l));
  }
  return out;
}

const std::vector<LevelSpec>& GameLevels() {
  // Loaded on the first call and kept, so later changes to the folder or to KESTREL_LEVELS have no
  // effect on this list. If loading throws, the static stays unset and the next call tries again.
  static const std::vector<LevelSpec> levels = LoadLevels(LevelsDir());
  return levels;
}

}  // namespace kestrel
