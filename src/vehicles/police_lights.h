#pragma once
// Red and blue flashers of a police car: red, off, red, off, blue, off, blue, off, then four
// dark steps; `time` steps per second (0.6 s per pattern at 20).
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace kestrel {

class AudioSource;

class PoliceLights : public Component {
  KESTREL_COMPONENT(PoliceLights)
 public:
  bool activeLight = true;
  float time = 20;  // flash steps per second
  // The siren: a random clip of the list plays while the lights run and is muted (with a new
  // clip picked for next time) while they are off.
  Ref<AudioSource> policeAudioSource;
  std::vector<AudioClipPtr> policeAudioClips;
  // Light objects, switched on and off as a whole.
  std::vector<Ref<GameObject>> RedLights, BlueLights;

  void Awake() override;
  void Update() override;
  int lightNum() const { return lightNum_; }
  bool redOn() const { return redOn_; }
  bool blueOn() const { return blueOn_; }

  static void Reflect(Reflector<PoliceLights>& r);

 private:
  void SetLights(bool red, bool blue);
  void PickClip();
  float timer = 0;
  int lightNum_ = 0;
  bool redOn_ = false, blueOn_ = false;
};

}  // namespace kestrel
