#pragma once
// A perspective camera looking down its object's +Z. View space is left-handed like the
// world: the view matrix is the inverse of the camera's world pose, with no axis flip.
#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/ray.h"

namespace kestrel {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
  KESTREL_COMPONENT(Camera)
 public:
  ~Camera() override;
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // Per layer: objects farther than this are not drawn; 0 means the far plane.
  std::array<float, 32> layerCullDistances{};
  // Layers drawn, one bit a layer.
  uint32_t cullingMask = 0xffffffffu;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color::Hex(0x8fb8de);
  // Cameras draw in increasing depth; later ones draw over earlier ones.
  float depth = 0;
  // Moves the picture across the screen without turning the camera, in viewport fractions
  // (x 0.1: what the camera looks at shows a tenth of the screen right of the centre). Frames
  // a subject beside a menu's panels with no skew.
  Vector2 lensShift;

  void OnEnable() override;
  void OnDisable() override;

  // The enabled camera on an object tagged "MainCamera", else the first enabled camera.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;

  // Screen points are pixels from the bottom left; z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0}); }
  // Viewport points run from (0, 0) bottom left to (1, 1) top right.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ViewportPointToRay(Vector2 viewport) const { return ViewportPointToRay(Vector3{viewport.x, viewport.y, 0}); }

  static void Reflect(Reflector<Camera>& r);
};

}  // namespace kestrel
