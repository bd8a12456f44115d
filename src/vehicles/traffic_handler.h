#pragma once
// Holder of a level's traffic targets; it has no behaviour of its own.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace kestrel {

class TrafficHandler : public Component {
  KESTREL_COMPONENT(TrafficHandler)
 public:
  std::vector<Ref<GameObject>> allTrafficList;
  void EnableTraffic() {}

  static void Reflect(Reflector<TrafficHandler>& r);
};

}  // namespace kestrel
