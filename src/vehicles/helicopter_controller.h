#pragma once
// Keeps the helicopter hovering at a fixed world offset from the player's bike, starting
// 2 s after the scene starts.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace kestrel {

class HelicopterController : public Component {
  KESTREL_COMPONENT(HelicopterController)
 public:
  Ref<Transform> myPlayer;
  float xOffSet = 10, yOffSet = 10, zOffSet = 10;  // metres, world axes

  void Start() override;
  void Update() override;
  void SetPlayer();

  static void Reflect(Reflector<HelicopterController>& r);
};

}  // namespace kestrel
