#pragma once
// The one music player of the run: a looping audio source on the object "BGSoundManager",
// which survives scene changes. The level controller plays its music on the same source.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class AudioSource;

class BGSoundManager : public Component {
  KESTREL_COMPONENT(BGSoundManager)
 public:
  static constexpr const char* kObjectName = "BGSoundManager";
  static inline Ref<BGSoundManager> instance;

  // The live player: the one in the scene, else a new object "BGSoundManager".
  static BGSoundManager& Instance();

  void Awake() override;

  // Plays `audioClip` looped from its start (the same clip again restarts it).
  void PlayAudioClip(std::shared_ptr<AudioClip> audioClip);
  // `percent` of full volume.
  void SetVolume(float percent);
  AudioSource* source() const { return source_.get(); }

  static void Reflect(Reflector<BGSoundManager>& r);

 private:
  Ref<AudioSource> source_;
};

}  // namespace kestrel
