// Any bytes as driver input lines (up to 16 per input, so sequences such as set, then call,
// then load are explored too), against a small world with a component of every field kind:
// every line gets one JSON answer and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/core/field_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/driver/driver.h"
#include "platform/store/saved_state.h"

namespace {

using namespace kestrel;

enum class Mode { slow, fast };

// Test component whose fields and methods give the driver something to read, set and call. Reflect
// publishes each of them by name, so a member left out there cannot be reached from an input line.
class Probe : public Component {
  KESTREL_COMPONENT(Probe)
 public:
  int count = 1;
  float level = 0.5f;
  bool armed = false;
  std::string label = "probe";
  Vector3 offset;
  Quaternion turn;
  Color tint;
  Mode mode = Mode::slow;
  Ref<GameObject> target;
  std::vector<int> marks;
  static inline int shared = 0;

  int Add(int n) { return count += n; }
  std::string Echo(std::string s, float f, bool b) { return s + std::to_string(f) + (b ? "1" : "0"); }
  // Names of 64 characters or more are ignored, so an input cannot fill the world with huge names.
  // The new object becomes a child of the probe's own object.
  void Spawn(std::string name) {
    if (name.size() < 64) world().CreateGameObject(name, &gameObject().transform());
  }
  // Throws on purpose: the driver has to turn a method's exception into an answer, as it does for
  // other lines.
  void Fail() { throw std::runtime_error("probe broke"); }

  static void Reflect(Reflector<Probe>& r) {
    r.Field("count", &Probe::count)
        .Field("level", &Probe::level)
        .Field("armed", &Probe::armed)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("mode", &Probe::mode)
        .Field("target", &Probe::target)
        .Field("marks", &Probe::marks)
        .StaticField("shared", &Probe::shared)
        .Method("Add", &Probe::Add)
        .Method("Echo", &Probe::Echo)
        .Method("Spawn", &Probe::Spawn)
        .Method("Fail", &Probe::Fail);
  }
};

}  // namespace

template <>
struct kestrel::EnumNames<Mode> {
  static constexpr std::array values{std::pair{Mode::slow, "slow"}, std::pair{Mode::fast, "fast"}};
};
KESTREL_REGISTER(Probe)

namespace {

// Both children are named "Arm", so a lookup by name meets duplicates; the label "second" tells
// them apart.
void BuildRig(World& w) {
  auto& root = w.CreateGameObject("Rig");
  w.CreateGameObject("Arm", &root.transform()).AddComponent<Probe>();
  w.CreateGameObject("Arm", &root.transform()).AddComponent<Probe>().label = "second";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LogSink::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SavedState::Close();  // each input starts from an empty store in memory
  // A static outlives the World, so without this reset one input's value would leak into the next
  // and a crash might not reproduce from its input alone.
  Probe::shared = 0;
  World w;
  w.scenes().Register("Rig", 0, BuildRig);
  // Holds no Probe, so lines after a load of this scene address objects that are gone.
  w.scenes().Register("Empty", 1, [](World& world) { world.CreateGameObject("Nothing"); });
  w.scenes().LoadSceneNow("Rig");
  Driver driver(w);
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  bool tooLong = false;
  int lines = 0;
  // Lines that are too long also use up one of the 16 turns, though they never reach HandleLine.
  while (!driver.quitRequested() && lines++ < 16 && Driver::ReadRequestLine(in, line, tooLong)) {
    if (tooLong) continue;
    std::string answer = driver.HandleLine(line);
    // The trap turns a bad answer into a crash the fuzzer records. Only the opening brace is
    // checked, not the whole JSON; the empty test comes first because front() needs a character.
    if (answer.empty() || answer.front() != '{') __builtin_trap();
  }
  return 0;
}
