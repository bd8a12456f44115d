#pragma once
// The hit marker round the crosshair: four short diagonal ticks that flash white when a shot
// lands on a target and red when it takes the target's last point, then fade. Each hit restarts
// it, so a burst of hits reads as a burst of flashes.
#include <array>

#include "platform/core/field_registry.h"
#include "platform/core/math.h"

namespace kestrel {

class Image;

class HitMarker : public Component {
  KESTREL_COMPONENT(HitMarker)
 public:
  static inline Ref<HitMarker> instance;

  // Upper right, upper left, lower left, lower right; each sits on its diagonal.
  std::array<Ref<Image>, 4> ticks;
  float hitSeconds = 0.18f;
  float killSeconds = 0.25f;
  float distance = 17;  // reference pixels from the centre to each tick's middle
  float pop = 6;        // extra distance at the start of a flash, closing in
  Color hitColor = Color::white();
  Color killColor = Color::Hex(0xff3b30);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  void Show(bool kill);
  bool showing() const { return left_ > 0; }
  bool showingKill() const { return showing() && kill_; }

  static void Reflect(Reflector<HitMarker>& r);

 private:
  void Place(float t);
  float left_ = 0, total_ = 0;
  bool kill_ = false;
};

}  // namespace kestrel
