/*
 * Averages frame rates over a window and writes the result to the label; a slow result returns
 * before the window is reset, so the same sums carry on into the next frame.
 */
#include "level/fpshud.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/ui/text.h"

namespace kestrel {

void FPSHUD::Start() {
  label_ = GetComponent<Text>();
  if (!label_) {
    Log("UtilityFramesPerSecond needs a GUIText component!");
    setEnabled(false);
    return;
  }
  timeleft = updateInterval;
}

void FPSHUD::Update() {
  const float dt = Time::deltaTime();
  // A paused frame has no length to measure (the rate would be 0 / 0).
  if (dt <= 0) return;
  timeleft -= dt;
  // Delta time is scaled, so the time scale cancels out: at scale 0.5 a 1/60 s frame gives dt
  // 1/120, and 0.5 / (1/120) is 60.
  accum += Time::timeScale() / dt;
  ++frames;
  if (timeleft > 0) return;
  const float fps = accum / static_cast<float>(frames);
  Text* label = label_.get();
  if (!label) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f FPS", static_cast<double>(fps));
  label->text = buf;
  if (fps < kSlowFps) {
    label->color = Color::red();
    return;
  }
  label->color = Color::black();
  accum = 0;
  frames = 0;
  timeleft = updateInterval;
}

void FPSHUD::Reflect(Reflector<FPSHUD>& r) {
  r.StaticField("shown", &FPSHUD::shown)
      .Field("updateInterval", &FPSHUD::updateInterval)
      .Field("accum", &FPSHUD::accum)
      .Field("frames", &FPSHUD::frames)
      .Field("timeleft", &FPSHUD::timeleft);
}

KESTREL_REGISTER(FPSHUD)

}  // namespace kestrel
