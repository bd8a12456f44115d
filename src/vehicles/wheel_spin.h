#pragma once
// Turns a vehicle's visible wheels: each rolls by the distance its vehicle moved along its
// own forward axis (so parked, pushed and kinematic vehicles all roll right), and the front
// wheels follow the steering of a physics wheel when one is given.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kestrel {

class WheelCollider;

class WheelSpin : public Component {
  KESTREL_COMPONENT(WheelSpin)
 public:
  // Spin nodes, turned about their local X axis.
  std::vector<Ref<Transform>> wheels;
  // Steer nodes (parents of front spin nodes), turned about their local Y axis.
  std::vector<Ref<Transform>> steered;
  Ref<WheelCollider> steerFrom;
  float radius = 0.38f;  // metres of the visible tyre
  // A jump longer than this in one frame is a reset, not a roll.
  float teleportMetres = 5;

  void OnEnable() override;
  void LateUpdate() override;
  // Degrees rolled so far, in [0, 360).
  float spinDegrees() const { return spin_; }

  static void Reflect(Reflector<WheelSpin>& r);

 private:
  Vector3 last_;
  float spin_ = 0;
  bool seen_ = false;
};

}  // namespace kestrel
