#pragma once
// The loading indicator: a picture spinning clockwise and "Loading" with a growing row of dots.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Text;

class LoadingAnimation : public Component {
  KESTREL_COMPONENT(LoadingAnimation)
 public:
  Ref<Text> LoadingText;
  Ref<GameObject> rotator;
  float intervalTime = 0.2f;  // seconds per dot step

  static constexpr float kSpinDegPerSecond = 500;

  void Start() override;
  void Update() override;

  static void Reflect(Reflector<LoadingAnimation>& r) {
    r.Field("LoadingText", &LoadingAnimation::LoadingText)
        .Field("rotator", &LoadingAnimation::rotator)
        .Field("intervalTime", &LoadingAnimation::intervalTime);
  }

 private:
  Routine Dots();
};

}  // namespace kestrel
