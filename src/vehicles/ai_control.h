#pragma once
// A bike nobody rides: the bike model driven by keyboard axes (simple) or by its three
// touch inputs, and only while activeControl is set.
#include "vehicles/bike_model.h"

namespace kestrel {

class AIControl : public BikeModel {
  KESTREL_COMPONENT(AIControl)
 public:
  static void Reflect(Reflector<AIControl>& r) { ReflectModel(r); }

 protected:
  void OnCreate() override;
};

}  // namespace kestrel
