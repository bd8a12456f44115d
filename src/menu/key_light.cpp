#include "menu/key_light.h"

#include "platform/render/camera.h"

namespace kestrel {

void KeyLight::LateUpdate() {
  const Camera* cam = Camera::main();
  if (!cam) return;
  // Only the view's heading: a camera pitched down by a drag should not swing the light.
  const float yaw = cam->transform().eulerAngles().y;
  transform().setRotation(Quaternion::Euler({fromCamera.x, yaw + fromCamera.y, fromCamera.z}));
}

void KeyLight::Reflect(Reflector<KeyLight>& r) { r.Field("fromCamera", &KeyLight::fromCamera); }

}  // namespace kestrel

KESTREL_REGISTER(kestrel::KeyLight)
