#pragma once
// Frame time of the current world. Game time is scaled by the time scale; inside
// FixedUpdate, deltaTime is the fixed step.
#include <cstdint>

namespace kestrel {

struct TimeState {
  double time = 0;             // game time of this frame
  double fixedTime = 0;        // game time of the physics step being run
  float deltaTime = 0;         // game seconds since last frame
  float unscaledDeltaTime = 0;
  double unscaledTime = 0;
  double realtime = 0;         // wall clock, or the virtual clock of a fixed-step run
  double levelLoadTime = 0;    // game time when the current scene loaded
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

namespace Time {
double time();
float deltaTime();
float fixedDeltaTime();
float unscaledDeltaTime();
double unscaledTime();
double realtimeSinceStartup();
double timeSinceLevelLoad();
int64_t frameCount();
float timeScale();
void setTimeScale(float s);
}  // namespace Time

}  // namespace kestrel
