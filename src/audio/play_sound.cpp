#include "audio/play_sound.h"

#include "platform/audio/audio_source.h"

namespace kestrel {

Routine PlaySound::PlayClip(std::shared_ptr<AudioClip> audioClip, float volume) {
  // Keep a handle: the routine lives on the manager and this source may be gone by the end.
  Ref<PlaySound> self(this);
  isPlayingClip = true;
  double seconds = audioClip ? audioClip->length() : 0.0;
  if (AudioSource* src = source.get()) {
    src->volume = volume;
    src->PlayOneShot(audioClip);
  }
  co_await WaitForSeconds{seconds};
  if (PlaySound* p = self.get()) p->isPlayingClip = false;
}

void PlaySound::StopPlaying() {
  if (AudioSource* src = source.get()) src->Stop();
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::PlaySound)
