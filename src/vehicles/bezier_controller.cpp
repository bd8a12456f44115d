/*
 * Advances a travelled amount each frame, asks the path for the matching position and turns the
 * object towards its movement. The path returns its last point for amounts past the end, so a
 * position that repeats is taken as the end.
 */
#include "vehicles/bezier_controller.h"

#include "platform/core/field_registry.h"
#include "platform/core/log.h"

namespace kestrel {

void BezierController::Start() { lastpoint = transform().position(); }

void BezierController::Update() {
  if (!started || ended_ || !path) return;
  t += speed * Time::deltaTime();
  const Vector3 pos = byDist ? path->GetPositionByDistance(t) : path->GetPositionByT(t);
  transform().setPosition(pos);
  if ((pos - lastpoint).sqrMagnitude() < 1e-10f) {
    // Keeps a further Update from asking for the destruction again.
    ended_ = true;
    // The follower sits under the vehicle's root; a root follower removes itself.
    Transform* parent = transform().parent();
    world().Destroy(parent ? parent->gameObject() : gameObject());
    Log("PATH ENDED..");
  } else {
    transform().setForward((pos - lastpoint).normalized());
  }
  lastpoint = pos;
}

void BezierController::Reflect(Reflector<BezierController>& r) {
  r.Field("path", &BezierController::path)
      .Field("speed", &BezierController::speed)
      .Field("byDist", &BezierController::byDist)
      .Field("started", &BezierController::started);
}

KESTREL_REGISTER(BezierController)

}  // namespace kestrel
