#pragma once
// Fades the image (or text label) of its own object in, and optionally out and in again,
// on unscaled time so it also runs while the game is paused.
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
  // Pending steps are routines on unscaled time (delayed calls follow game time).
  void After(double seconds, void (CrossFade::*step)());
  Routine Later(double seconds, void (CrossFade::*step)());
  RoutineHandle pending_;
};

}  // namespace kestrel
