#pragma once
// Red and blue flashers of a police car: red, off, red, off, blue, off, blue, off, then four
// dark steps; `time` steps per second (0.6 s per pattern at 20).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace kestrel {

class PoliceLights : public Component {
  KESTREL_COMPONENT(PoliceLights)
 public:
  bool activeLight = true;
  float time = 20;  // flash steps per second
  // Light objects, switched on and off as a whole.
  std::vector<Ref<GameObject>> RedLights, BlueLights;

  void Update() override;
  int lightNum() const { return lightNum_; }
  bool redOn() const { return redOn_; }
  bool blueOn() const { return blueOn_; }

  static void Reflect(Reflector<PoliceLights>& r);

 private:
  void SetLights(bool red, bool blue);
  float timer = 0;
  int lightNum_ = 0;
  bool redOn_ = false, blueOn_ = false;
};

}  // namespace kestrel
