#pragma once
// The root of a UI tree. A screen canvas covers the screen and scales its content from the
// 1280x720 reference so that width and height matter equally (the usual "scale with screen
// size, match 0.5"); canvases draw over the 3D scene by increasing `sortingOrder`. A world
// canvas lives in the scene (floating health bars): its rect is its RectTransform's, in the
// units of its Transform, and it draws with the main camera.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace kestrel {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

template <>
struct EnumNames<RenderMode> {
  static constexpr std::array values{std::pair{RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                     std::pair{RenderMode::WorldSpace, "WorldSpace"}};
};

class Canvas : public Component {
  KESTREL_COMPONENT(Canvas)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Higher draws later (on top) and is hit first.
  int sortingOrder = 0;
  // Screen canvases: the layout size at scale 1, and how much the width (0) or the height (1)
  // drives the scale.
  Vector2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  bool scaleWithScreenSize = true;

  // Pixels per reference unit of a screen canvas at the current screen size.
  float scaleFactor() const;
  // The screen canvas's rect in its own space (centred on the screen).
  Rect screenRect() const;
  // Canvas space to world space (pixels for a screen canvas).
  Matrix4x4 canvasToWorldMatrix() const;
  bool isRootCanvas() const;

  ~Canvas() override;
  // Makes sure the world routes pointers to canvases and draws them.
  void OnEnable() override;
  void OnDisable() override;

  // Active root canvases, in drawing order (world canvases first, then screen canvases by
  // sortingOrder, ties in scene order).
  static std::vector<Canvas*> RootCanvasesInDrawOrder(World& w);

  static void Reflect(Reflector<Canvas>& r);
};

}  // namespace kestrel
