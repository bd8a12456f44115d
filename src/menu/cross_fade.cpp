/*
 * Fades a text in after a delay, or an image where there is no text, then back and forth while
 * loop is set. Each step tweens the alpha and books the next one through After, and they share the
 * one coroutine in pending_.
 */
#include "menu/cross_fade.h"

#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kestrel {

void CrossFade::SetAlphaNow(float alpha) {
  if (Text* t = GetComponent<Text>()) {
    t->color.a = alpha;
  } else if (Image* img = GetComponent<Image>()) {
    img->color.a = alpha;
  }
}

void CrossFade::FadeTo(float alpha) {
  Tween::Cancel(gameObject());
  if (GetComponent<Text>() || GetComponent<Image>())
    Tween::Alpha(gameObject(), alpha, duration).setIgnoreTimeScale(true);
}

void CrossFade::OnEnable() {
  SetAlphaNow(0);
  After(delayTime, &CrossFade::FadeIn);
}

void CrossFade::OnDisable() {
  StopAllCoroutines();
  FadeTo(1);
}

void CrossFade::FadeIn() {
  FadeTo(1);
  if (loop) After(duration, &CrossFade::FadeOut);
}

// Goes back to FadeIn without testing loop, so clearing loop midway still ends at full alpha.
void CrossFade::FadeOut() {
  FadeTo(0);
  After(duration, &CrossFade::FadeIn);
}

void CrossFade::FadeOutEnd() { FadeTo(0); }

void CrossFade::After(double seconds, void (CrossFade::*step)()) {
  // Drops the step still waiting, so two chains of fades never run side by side.
  StopCoroutine(pending_);
  pending_ = StartCoroutine(Later(seconds, step));
}

Routine CrossFade::Later(double seconds, void (CrossFade::*step)()) {
  // Real time, like the tweens that ignore the time scale: both go on while the game stands at
  // scale 0.
  co_await WaitForSecondsRealtime{seconds};
  (this->*step)();
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::CrossFade)
