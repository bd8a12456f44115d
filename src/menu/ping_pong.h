#pragma once
// Pulses its own object's scale up to (X, Y) and back, endlessly, from `startAfter` seconds on.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/tween/tween.h"

namespace kestrel {

class PingPong : public Component {
  KESTREL_COMPONENT(PingPong)
 public:
  float X = 1.3f, Y = 1.3f;  // scale factors at the top of the pulse
  float time = 0.3f;         // seconds per half pulse
  float startAfter = 0;      // seconds
  Ease effectType = Ease::easeInQuad;

  void OnEnable() override;
  void TweenIn();

  static void Reflect(Reflector<PingPong>& r) {
    r.Field("X", &PingPong::X)
        .Field("Y", &PingPong::Y)
        .Field("time", &PingPong::time)
        .Field("startAfter", &PingPong::startAfter)
        .Field("effectType", &PingPong::effectType)
        .Method("TweenIn", &PingPong::TweenIn);
  }
};

}  // namespace kestrel
