#pragma once
// Picks one of its buttons at random and pulses it while enabled.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class RandomButtonsTween : public Component {
  KESTREL_COMPONENT(RandomButtonsTween)
 public:
  std::vector<Ref<GameObject>> buttons;
  int randomNum = 0;  // index of the chosen button

  static constexpr float kPulseScale = 1.1f;
  static constexpr float kPulseSeconds = 0.35f;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Reflector<RandomButtonsTween>& r) {
    r.Field("buttons", &RandomButtonsTween::buttons).Field("randomNum", &RandomButtonsTween::randomNum);
  }
};

}  // namespace kestrel
