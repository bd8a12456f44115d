#pragma once
// Moves its object along a BezierPath once started, facing the direction of travel; one
// frame after the path's end it destroys its parent (the vehicle's root) and itself with it.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "vehicles/bezier_path.h"

namespace kestrel {

class BezierController : public Component {
  KESTREL_COMPONENT(BezierController)
 public:
  Ref<BezierPath> path;
  float speed = 1;      // segments per second, or metres per second with byDist
  bool byDist = false;  // advance by arc length instead of by segment parameter
  bool started = false;

  void Start() override;
  void Update() override;
  float progress() const { return t; }

  static void Reflect(Reflector<BezierController>& r);

 private:
  float t = 0;
  Vector3 lastpoint;
  bool ended_ = false;
};

}  // namespace kestrel
