/*
 * Spins a picture every frame while an endless coroutine, started once, cycles the loading text.
 */
#include "menu/loading_animation.h"

#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace kestrel {

void LoadingAnimation::Start() { StartCoroutine(Dots()); }

void LoadingAnimation::Update() {
  // Scaled by the frame time, so the speed holds at any frame rate: a 0.02 s frame turns it 10
  // degrees.
  if (GameObject* r = rotator.get()) r->transform().Rotate({0, 0, -kSpinDegPerSecond * Time::deltaTime()}, false);
}

Routine LoadingAnimation::Dots() {
  for (;;) {
    co_await WaitForSeconds{0};
    for (const char* s : {"Loading", "Loading.", "Loading.."}) {
      if (Text* t = LoadingText.get()) t->text = s;
      co_await WaitForSeconds{intervalTime};
    }
    if (Text* t = LoadingText.get()) t->text = "Loading...";
    // The full row stays twice as long; at 0.2 s a step, one round takes 1 s.
    co_await WaitForSeconds{2.0 * intervalTime};
  }
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::LoadingAnimation)
