#pragma once
// Base of what a canvas draws (Image, Text). A graphic builds its triangles in its
// RectTransform's local space; the UI renderer places, tints and batches them.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_mesh.h"

namespace kestrel {

class RectTransform;
class Texture;

class Graphic : public Component {
 public:
  Color color = Color::white();
  // Takes pointer events (and blocks what lies below it).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // Local rect, zero when the object has no RectTransform.
  Rect rect() const;
  // Triangles in local space coloured with `color`.
  virtual void BuildMesh(UiMesh& out) const = 0;
  // The texture the triangles sample; null means plain colour.
  virtual Texture* mainTexture() const { return nullptr; }

 protected:
  template <class T>
  static void ReflectGraphic(Reflector<T>& r) {
    r.Field("color", &T::color).Field("raycastTarget", &T::raycastTarget);
  }
};

}  // namespace kestrel
