#include "vehicles/police_lights.h"

#include "platform/core/field_registry.h"
#include "platform/core/math.h"
#include "platform/core/time.h"

namespace kestrel {

void PoliceLights::SetLights(bool red, bool blue) {
  redOn_ = red;
  blueOn_ = blue;
  for (auto& l : RedLights)
    if (l) l->SetActive(red);
  for (auto& l : BlueLights)
    if (l) l->SetActive(blue);
}

void PoliceLights::Update() {
  if (!activeLight) {
    SetLights(false, false);
    return;
  }
  timer = Mathf::MoveTowards(timer, 0, Time::deltaTime() * time);
  if (timer == 0) {
    lightNum_ = lightNum_ >= 12 ? 1 : lightNum_ + 1;
    timer = 1;
  }
  switch (lightNum_) {
    case 1:
    case 3: SetLights(true, false); break;
    case 5:
    case 7: SetLights(false, true); break;
    case 2:
    case 4:
    case 6:
    case 8: SetLights(false, false); break;
    default: break;  // 9..12 stay dark
  }
}

void PoliceLights::Reflect(Reflector<PoliceLights>& r) {
  r.Field("activeLight", &PoliceLights::activeLight).Field("time", &PoliceLights::time);
}

KESTREL_REGISTER(PoliceLights)

}  // namespace kestrel
