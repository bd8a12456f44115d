#include "vehicles/ground_probe.h"

#include "platform/core/transform.h"

namespace kestrel {

bool ProbeGround(const Transform& t, float startAbove, float reach, RaycastHit& hit) {
  Vector3 from = t.position() + Vector3::up() * startAbove;
  float left = reach + startAbove;
  // Each hit on the object itself: cast again from just past it.
  for (int tries = 0; tries < 4 && left > 0; ++tries) {
    if (!Physics::Raycast(from, Vector3::down(), hit, left)) return false;
    const Transform* ht = hit.transform();
    if (!ht || !ht->IsChildOf(&t)) return true;
    const float step = hit.distance + 0.01f;
    from = from + Vector3::down() * step;
    left -= step;
  }
  return false;
}

}  // namespace kestrel
