#pragma once
// Makes one bike of a set the controlled one and hands it to the camera.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace kestrel {

class BikeSwitch : public Component {
  KESTREL_COMPONENT(BikeSwitch)
 public:
  std::vector<Ref<GameObject>> Bikes;
  Ref<GameObject> MyCamera;

  void CurrentBikeActive(int current);

  static void Reflect(Reflector<BikeSwitch>& r);
};

}  // namespace kestrel
