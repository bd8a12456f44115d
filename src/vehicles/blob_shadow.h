#pragma once
// A soft dark ellipse on the ground under its object (a car, the bike, a soldier, the
// helicopter): the cheap stand-in for a shadow. Every shadow of a world is drawn by one
// BlobShadowBatch, in one draw; the first shadow to start creates the batch.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

class BlobShadow : public Component {
  KESTREL_COMPONENT(BlobShadow)
 public:
  // Full width (x) and length (z) of the ellipse, metres, in the object's frame.
  Vector2 size{1, 1};
  // Alpha at the centre; the rim fades to nothing.
  float darkness = 0.55f;
  // True: the shadow lies on whatever is below (found by a ray). False: it stays at the
  // object's own origin (a cop riding a wagon's roof, which has no collider to hit).
  bool followGround = true;
  // Above this height over the ground the shadow has faded out.
  float fadeHeight = 40;

  ~BlobShadow() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  static void Reflect(Reflector<BlobShadow>& r);

  // Kept by the batch: where its last ray was cast from and what it hit, and where the
  // shadow lies now, so an object near its last probe costs no ray.
  struct Ground {
    Vector3 casterAt;
    Vector3 hit;
    Vector3 normal = Vector3::up();
    bool found = false;
    bool valid = false;
    Vector3 point;
  };
  Ground ground;

 private:
  bool listed_ = false;
};

}  // namespace kestrel
