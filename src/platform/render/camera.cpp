/*
 * Keeps the enabled cameras in a shared list, picks the main one from it, and converts points
 * between world, viewport and screen. World to screen goes through the view and projection
 * matrices. The way back is worked out directly from the field of view, aspect and lensShift, so a
 * change to the projection has to be made on both sides.
 */
#include "platform/render/camera.h"

#include "platform/core/field_registry.h"
#include "platform/core/screen.h"
#include "platform/core/active_list.h"

namespace kestrel {

void Camera::OnEnable() { ActiveList<Camera>::Add(this); }
void Camera::OnDisable() { ActiveList<Camera>::Remove(this); }
// Repeats the removal in OnDisable, so the list keeps no pointer to a destroyed camera whether or
// not OnDisable ran.
Camera::~Camera() { ActiveList<Camera>::Remove(this); }

const std::vector<Camera*>& Camera::allCameras() { return ActiveList<Camera>::items(); }

Camera* Camera::main() {
  World* w = World::current();
  Camera* first = nullptr;
  for (Camera* c : ActiveList<Camera>::items()) {
    // With no current world, cameras of any world qualify.
    if (w && &c->world() != w) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::projectionMatrix() const {
  Matrix4x4 p = Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
  // Clip w is view z, so this adds 2 * shift to normalised device x and y.
  p.at(0, 2) += 2.0f * lensShift.x;
  // A shift of 0.1 adds 0.2 here, which WorldToViewportPoint halves back to 0.1 of the screen.
  p.at(1, 2) += 2.0f * lensShift.y;
  return p;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Scale is ignored: a scaled camera object must not squash the view.
  return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector3 ndc = projectionMatrix().MultiplyPoint(view);
  // z stays the view-space depth, negative behind the camera, because ScreenToWorldPoint needs
  // that depth to get back to the same point.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  // Undoes the projection: takes off the shift, maps 0..1 to -1..1, then scales by the half height
  // and half width of the view at depth 1. As z is 1, dirView times nearClipPlane lands on the
  // near plane, so the origin below needs this vector before it is normalised.
  Vector3 dirView{((viewport.x - lensShift.x) * 2.0f - 1.0f) * t * aspect(), ((viewport.y - lensShift.y) * 2.0f - 1.0f) * t,
                  1.0f};
  Quaternion rot = transform().rotation();
  Vector3 dir = (rot * dirView).normalized();
  // From the near plane, as picking rays usually start.
  Vector3 origin = transform().position() + rot * (dirView * nearClipPlane);
  return {origin, dir};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(Vector3{screen.x / static_cast<float>(pixelWidth()),
                                    screen.y / static_cast<float>(pixelHeight()), 0});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
  float vx = (screen.x / static_cast<float>(pixelWidth()) - lensShift.x) * 2.0f - 1.0f;
  float vy = (screen.y / static_cast<float>(pixelHeight()) - lensShift.y) * 2.0f - 1.0f;
  // screen.z is depth along the camera's forward axis, not length along the ray, so x and y grow
  // in proportion to it.
  Vector3 view{vx * t * aspect() * screen.z, vy * t * screen.z, screen.z};
  return transform().position() + transform().rotation() * view;
}

void Camera::Reflect(Reflector<Camera>& r) {
  r.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("depth", &Camera::depth)
      .Field("lensShift", &Camera::lensShift);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::Camera)
