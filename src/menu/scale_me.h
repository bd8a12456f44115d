#pragma once
// Pops a row of objects in one after another (scale from zero) each time it is enabled.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/tween/tween.h"

namespace kestrel {

class ScaleMe : public Component {
  KESTREL_COMPONENT(ScaleMe)
 public:
  std::vector<Ref<GameObject>> buttons;
  float time = 0.5f;             // seconds per pop-in
  float delay = 1;               // entry i starts after (delay + i) * buttonQueDelay seconds
  float buttonQueDelay = 0.2f;   // seconds
  Ease easetype = Ease::easeOutBack;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Reflector<ScaleMe>& r) {
    r.Field("buttons", &ScaleMe::buttons)
        .Field("time", &ScaleMe::time)
        .Field("delay", &ScaleMe::delay)
        .Field("buttonQueDelay", &ScaleMe::buttonQueDelay)
        .Field("easetype", &ScaleMe::easetype);
  }
};

}  // namespace kestrel
