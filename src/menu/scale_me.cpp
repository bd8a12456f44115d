/*
 * Shrinks each button to zero width and height, then tweens it back to the scale it had, each
 * starting later than the one before.
 */
#include "menu/scale_me.h"

namespace kestrel {

void ScaleMe::OnEnable() {
  for (size_t i = 0; i < buttons.size(); ++i) {
    GameObject* b = buttons[i].get();
    if (!b) continue;
    Vector3 own = b->transform().localScale();
    b->transform().setLocalScale({0, 0, own.z});
    // With the defaults, entry 0 starts after 0.2 s and entry 3 after 0.8 s.
    Tween::Scale(*b, own, time).setEase(easetype).setDelay((delay + static_cast<float>(i)) * buttonQueDelay);
  }
}

void ScaleMe::OnDisable() {
  for (auto& ref : buttons)
    if (GameObject* b = ref.get()) {
      Tween::Cancel(*b);
      b->transform().setLocalScale({1, 1, 1});
    }
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::ScaleMe)
