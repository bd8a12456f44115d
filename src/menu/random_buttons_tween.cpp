/*
 * Starts an endless pulse on one randomly picked button and, on disable, stops that same button
 * through the stored index.
 */
#include "menu/random_buttons_tween.h"

#include "platform/core/random.h"
#include "platform/tween/tween.h"

namespace kestrel {

void RandomButtonsTween::OnEnable() {
  if (buttons.empty()) return;
  randomNum = Random::Range(0, static_cast<int>(buttons.size()));
  if (GameObject* b = buttons[static_cast<size_t>(randomNum)].get())
    Tween::Scale(*b, {kPulseScale, kPulseScale, 1}, kPulseSeconds).setEase(Ease::easeOutSine).setLoopPingPong();
}

void RandomButtonsTween::OnDisable() {
  // Also covers an empty list, since index 0 is not below size 0.
  if (randomNum < 0 || static_cast<size_t>(randomNum) >= buttons.size()) return;
  if (GameObject* b = buttons[static_cast<size_t>(randomNum)].get()) {
    // Cancelled before the reset, or the running tween would overwrite the scale.
    Tween::Cancel(*b);
    b->transform().setLocalScale({1, 1, 1});
  }
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::RandomButtonsTween)
