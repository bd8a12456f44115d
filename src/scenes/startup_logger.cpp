/*
 * Logs the start-up object's life from waking to destruction. Start launches two independent
 * timers, a repeating tick and a coroutine, and the tick count is reported at the end.
 */
#include "scenes/startup_logger.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace kestrel {

void StartupLogger::Awake() { Log("Startup: \"", gameObject().name(), "\" awake"); }

void StartupLogger::Start() {
  Log("Startup: first frame of scene \"", world().scenes().activeScene().name, "\" (frame ", Time::frameCount(), ")");
  // The first tick comes after one full interval, not at once; the string matches the name
  // registered in Reflect.
  InvokeRepeating("Tick", tickSeconds, tickSeconds);
  StartCoroutine(AnnounceFirstFrames());
}

void StartupLogger::Tick() {
  ++ticks;
  Log("Startup: ", Time::time(), " s of game time, frame ", Time::frameCount());
}

void StartupLogger::OnDestroy() { Log("Startup: \"", gameObject().name(), "\" destroyed after ", ticks, " tick(s)"); }

Routine StartupLogger::AnnounceFirstFrames() {
  co_await NextFrame{};
  Log("Startup: second frame ran at ", Time::time(), " s");
  co_await WaitForSeconds{0.5};
  Log("Startup: half a second of game time has passed");
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::StartupLogger)
