#pragma once
// Fades the image (or text label) of its own object in, and optionally out and in again.
// The fades themselves run on unscaled time (they also finish while the game is paused); the
// waits between them are delayed calls on game time, which stand still while it is paused.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class CrossFade : public Component {
  KESTREL_COMPONENT(CrossFade)
 public:
  float duration = 0.5f;  // seconds per fade
  float delayTime = 0;    // seconds before the first fade-in
  bool loop = false;

  void OnEnable() override;
  void OnDisable() override;

  void FadeIn();
  void FadeOut();
  void FadeOutEnd();

  static void Reflect(Reflector<CrossFade>& r) {
    r.Field("duration", &CrossFade::duration)
        .Field("delayTime", &CrossFade::delayTime)
        .Field("loop", &CrossFade::loop)
        .Method("FadeIn", &CrossFade::FadeIn)
        .Method("FadeOut", &CrossFade::FadeOut)
        .Method("FadeOutEnd", &CrossFade::FadeOutEnd);
  }

 private:
  void FadeTo(float alpha);
  void SetAlphaNow(float alpha);
  // Schedules the next step; only one is ever pending, so a fader enabled again does not
  // run two chains at once.
  void After(double seconds, const char* step);
};

}  // namespace kestrel
