#pragma once
// One source of the one-shot sound pool: busy from the start of a clip until its length
// has passed (game time), even when stopped early.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class AudioSource;

class PlaySound : public Component {
  KESTREL_COMPONENT(PlaySound)
 public:
  bool isPlayingClip = false;
  Ref<AudioSource> source;

  // The routine is run on `runner` (the pool manager), so it keeps time while this source's
  // object is inactive.
  Routine PlayClip(std::shared_ptr<AudioClip> audioClip, float volume);
  void StopPlaying();

  static void Reflect(Reflector<PlaySound>& r) {
    r.ReadOnly("isPlayingClip", &PlaySound::isPlayingClip).Method("StopPlaying", &PlaySound::StopPlaying);
  }
};

}  // namespace kestrel
