/*
 * Sets the grip's position and aim each frame so that the shown gun clears the screen controls.
 * LateUpdate finds the highest top edge among the active controls, and Place tries a height
 * through AimFrom, measures it with GunBottom and raises it if needed. GunBottom reads the pose
 * AimFrom set last and projects the corner points that ShownGunPoints keeps for the current gun.
 */
#include "combat/gun_holder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"

namespace kestrel {

namespace {

float TanHalf(const Camera* cam) { return std::tan((cam ? cam->fieldOfView : 60) * Mathf::Deg2Rad * 0.5f); }

// Bits 0, 1 and 2 of k pick max over min for x, y and z: k = 5 is max x, min y, max z.
Vector3 Corner(const Bounds& b, int k) {
  return {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z};
}

}  // namespace

void GunHolder::LateUpdate() {
  Camera* cam = viewCamera.get();
  if (!cam || cam->pixelHeight() <= 0) return;
  float floor = 0;
  for (const Ref<GameObject>& ref : keepAbove)
    if (GameObject* control = ref.get(); control && control->activeInHierarchy())
      if (auto* rt = control->GetComponent<RectTransform>()) {
        std::array<Vector2, 4> c;
        if (rt->GetScreenCorners(c)) floor = std::max({floor, c[0].y, c[1].y, c[2].y, c[3].y});
      }
  Place(cam->aspect(), floor / static_cast<float>(cam->pixelHeight()));
}

void GunHolder::AimFrom(float aspect, float viewportY) {
  const float halfH = TanHalf(viewCamera.get()) * depth;
  // Undoes the perspective projection: at 60 degrees and depth 0.62, halfH is 0.358, so viewport
  // height 0.34 lies 0.115 m below the view axis.
  const Vector3 at{(viewportPoint.x * 2 - 1) * halfH * aspect, (viewportY * 2 - 1) * halfH, depth};
  transform().setLocalPosition(at);
  transform().setLocalRotation(Quaternion::LookRotation(Vector3{0, 0, aimDistance} - at, Vector3::up()));
}

void GunHolder::Place(float aspect, float floor) {
  float y = viewportPoint.y;
  AimFrom(aspect, y);
  // Lifting the grip lifts the gun's low point by about as much; a few rounds settle it.
  for (int i = 0; i < 4; ++i) {
    // With floor 0.3, clearance 0.025 and the gun's bottom at 0.25, the grip rises by 0.075. It is
    // never lowered below viewportPoint.
    const float lack = floor + clearance - GunBottom();
    if (lack <= 1e-4f) break;
    y += lack;
    AimFrom(aspect, y);
  }
}

float GunHolder::GunBottom() {
  const std::vector<Vector3>& points = ShownGunPoints();
  const float tanHalf = TanHalf(viewCamera.get());
  // The local pose stands for camera space, so the parent has to share the view camera's pose.
  const Matrix4x4 toCamera =
      Matrix4x4::TRS(transform().localPosition(), transform().localRotation(), transform().localScale());
  float bottom = 1;
  for (const Vector3& point : points) {
    const Vector3 p = toCamera.MultiplyPoint3x4(point);
    // Points at or behind the camera are skipped, as dividing by their z would give a false
    // height.
    if (p.z > 1e-3f) bottom = std::min(bottom, 0.5f + 0.5f * p.y / (p.z * tanHalf));
  }
  return bottom;
}

const std::vector<Vector3>& GunHolder::ShownGunPoints() {
  GameObject* shown = nullptr;
  for (Transform* c : transform().children())
    if (c->gameObject().activeSelf()) {
      shown = &c->gameObject();
      break;
    }
  if (!shown) {
    measuredPoints_.clear();
    measured_ = nullptr;
    return measuredPoints_;
  }
  // The same gun keeps its first measurement, so recoil does not shift the grip.
  if (measured_.get() == shown) return measuredPoints_;
  // Measured once per gun, at rest: the mesh corners of its parts in this object's space.
  measuredPoints_.clear();
  measured_ = shown;
  // Points relative to the holder stay valid when AimFrom moves it.
  const Matrix4x4 toHolder = transform().worldToLocalMatrix();
  std::vector<Transform*> open{&shown->transform()};
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    if (!t->gameObject().activeSelf()) continue;  // the hidden flash, a spent shell put away
    for (Transform* c : t->children()) open.push_back(c);
    if (auto* r = t->gameObject().GetComponent<MeshRenderer>(); r && r->mesh && t->gameObject().layer() == kHeldGunLayer) {
      const Matrix4x4 m = toHolder * t->localToWorldMatrix();
      for (int k = 0; k < 8; ++k) measuredPoints_.push_back(m.MultiplyPoint3x4(Corner(r->mesh->bounds(), k)));
    }
  }
  return measuredPoints_;
}

void GunHolder::Reflect(Reflector<GunHolder>& r) {
  r.Field("viewCamera", &GunHolder::viewCamera)
      .Field("keepAbove", &GunHolder::keepAbove)
      .Field("viewportPoint", &GunHolder::viewportPoint)
      .Field("clearance", &GunHolder::clearance)
      .Field("depth", &GunHolder::depth)
      .Field("aimDistance", &GunHolder::aimDistance)
      .Method("Place", &GunHolder::Place)
      .Method("GunBottom", &GunHolder::GunBottom);
}

KESTREL_REGISTER(GunHolder)

}  // namespace kestrel
