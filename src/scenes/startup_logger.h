#pragma once
// Sits in the start-up scene and writes what happens to it into the log: its lifecycle, a
// line per second of game time, and a routine that waits on game time.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class StartupLogger : public Component {
  KESTREL_COMPONENT(StartupLogger)
 public:
  float tickSeconds = 1;  // interval of the "still running" line
  int ticks = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Tick();

  static void Reflect(Reflector<StartupLogger>& r) {
    r.Field("tickSeconds", &StartupLogger::tickSeconds).ReadOnly("ticks", &StartupLogger::ticks).Method("Tick", &StartupLogger::Tick);
  }

 private:
  Routine AnnounceFirstFrames();
};

}  // namespace kestrel
