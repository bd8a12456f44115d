#include "vehicles/reverse_pedal.h"

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "vehicles/bike_camera.h"
#include "vehicles/bike_control.h"

namespace kestrel {

void ReversePedal::Start() { button_ = GetComponent<Button>(); }

void ReversePedal::Update() {
  BikeCamera* camera = BikeCamera::instance.get();
  const Button* b = button_.get();
  const bool held = ((b && b->isPressed()) || heldByKey) && camera;
  if (held != held_) {
    held_ = held;
    if (camera) camera->BikeAccelBack(held ? amount : 0.0f);
  }
  // The bike puts its crawl throttle back after every physics step; the backward throttle
  // only counts while the forward one is off.
  if (held)
    if (BikeControl* bike = camera->bikeScript()) bike->accelFwd = 0;
}

void ReversePedal::Reflect(Reflector<ReversePedal>& r) {
  r.Field("amount", &ReversePedal::amount).Field("heldByKey", &ReversePedal::heldByKey);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::ReversePedal)
