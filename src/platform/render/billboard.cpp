#include "platform/render/billboard.h"

#include "platform/core/field_registry.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace kestrel {

void Billboard::LateUpdate() { Face(); }

void Billboard::Face() {
  Camera* cam = Camera::main();
  if (!cam) return;
  // Same facing as the camera, so the plane stays parallel to the screen.
  Vector3 fwd = cam->transform().forward();
  Vector3 up = cam->transform().up();
  if (lockUpAxis) {
    fwd.y = 0;
    if (fwd.sqrMagnitude() < 1e-8f) return;
    up = Vector3::up();
  }
  transform().setRotation(Quaternion::LookRotation(fwd, up));
}

void Billboard::Reflect(Reflector<Billboard>& r) { r.Field("lockUpAxis", &Billboard::lockUpAxis); }

}  // namespace kestrel

KESTREL_REGISTER(kestrel::Billboard)
