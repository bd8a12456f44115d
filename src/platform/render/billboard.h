#pragma once
// Turns its object to face the main camera every frame (world-space health bars, labels,
// sprites): the object's +Z points away from the camera, so its front shows.
#include "platform/core/component.h"

namespace kestrel {

class Billboard : public Component {
  KESTREL_COMPONENT(Billboard)
 public:
  // Only turn about the world's up axis (trees, signs) instead of facing fully.
  bool lockUpAxis = false;
  void LateUpdate() override;
  // Faces the camera now.
  void Face();
  static void Reflect(Reflector<Billboard>& r);
};

}  // namespace kestrel
