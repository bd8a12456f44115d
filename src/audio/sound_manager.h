#pragma once
// The pool of one-shot sound sources for the whole run. A clip goes to the first source
// that is not busy; when all are busy a new source is added, so the pool holds as many
// sources as the most sounds that ever overlapped. Loading a scene stops them all.
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class PlaySound;

class SoundManager : public Component {
  KESTREL_COMPONENT(SoundManager)
 public:
  static constexpr const char* kObjectName = "SoundManager";
  static inline Ref<SoundManager> instance;

  // Builds the object of a new source (it may carry its own audio source); a plain object
  // with a new audio source when empty. The engine has no object cloning, so a template is
  // a builder function.
  std::function<GameObject&()> CustomSourceTemplate;
  std::vector<Ref<PlaySound>> SoundSources;
  bool isMute = false;

  // The live pool: the one in the scene, else a new object "SoundManager".
  static SoundManager& Instance();

  void Awake() override;

  void PlayAudioClip(std::shared_ptr<AudioClip> clip, float volume);
  PlaySound& CreateSoundSource();

  static void Reflect(Reflector<SoundManager>& r);

 private:
  void StopAll();
};

}  // namespace kestrel
