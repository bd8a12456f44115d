/*
 * Fades a label or image by tweening its alpha, each step choosing the next: enabling sets alpha
 * to 0 and queues a fade-in, and looping alternates the two fades.
 */
#include "level/cross_fade.h"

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
  Ref<CrossFade> self(this);
  // Both callbacks hold a checked Ref, so a tween that outlives the fader writes nothing.
  auto get = [self] {
    if (!self) return 0.0f;
    if (Text* t = self->GetComponent<Text>()) return t->color.a;
    if (Image* img = self->GetComponent<Image>()) return img->color.a;
    return 0.0f;
  };
  auto set = [self](float a) {
    if (self) self->SetAlphaNow(a);
  };
  Tween::Alpha(gameObject(), alpha, duration, get, set).setIgnoreTimeScale(true);
}

void CrossFade::OnEnable() {
  SetAlphaNow(0);
  After(delayTime, "FadeIn");
}

void CrossFade::OnDisable() { FadeTo(1); }

void CrossFade::FadeIn() {
  FadeTo(1);
  if (loop) After(duration, "FadeOut");
}

// Queues the next fade-in without testing loop; a fade that must stay out goes through FadeOutEnd,
// which queues nothing.
void CrossFade::FadeOut() {
  FadeTo(0);
  After(duration, "FadeIn");
}

void CrossFade::FadeOutEnd() { FadeTo(0); }

void CrossFade::After(double seconds, const char* step) {
  CancelInvoke("FadeIn");
  CancelInvoke("FadeOut");
  Invoke(step, seconds);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::CrossFade)
