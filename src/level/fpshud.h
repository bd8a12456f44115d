#pragma once
// A frames-per-second readout on a text label, for testing builds: the average over each
// half-second window, black at 30 or more; below 30 it turns red and keeps averaging over a
// growing window, refreshed every frame, until the rate recovers.
#include "platform/core/field_registry.h"

namespace kestrel {

class Text;

class FPSHUD : public Component {
  KESTREL_COMPONENT(FPSHUD)
 public:
  float updateInterval = 0.5f;  // seconds in a measuring window
  float accum = 0;              // sum of the frame rates of the window
  int frames = 0;
  float timeleft = 0;           // seconds left in the window

  static constexpr float kSlowFps = 30;
  // Set by the front end (`--fps`): players never see the readout, test runs ask for it.
  static inline bool shown = false;

  void Start() override;
  void Update() override;

  static void Reflect(Reflector<FPSHUD>& r);

 private:
  Ref<Text> label_;
};

}  // namespace kestrel
