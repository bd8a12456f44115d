/*
 * Maps sound numbers to clips and hands them to one of two players. The static Play finds the
 * scene's manager, and PlaySound then checks the number and picks the music player or the effect
 * pool.
 */
#include "audio/audio_clip_manager.h"

#include "audio/bg_sound_manager.h"
#include "audio/sound_manager.h"
#include "platform/core/world.h"

namespace kestrel {

void AudioClipManager::Awake() { instance = this; }

AudioClipManager* AudioClipManager::Instance() {
  if (AudioClipManager* p = instance.get()) return p;
  World* w = World::current();
  if (!w) return nullptr;
  AudioClipManager* found = w->FindObjectOfType<AudioClipManager>();
  // A failed search stores null, so the next call searches again.
  instance = found;
  return found;
}

void AudioClipManager::Play(int soundIndex) {
  if (AudioClipManager* p = Instance()) p->PlaySound(soundIndex);
}

void AudioClipManager::PlaySound(int soundIndex) {
  if (!canPlay(soundIndex)) return;
  if (soundIndex == 0)
    BGSoundManager::Instance().PlayAudioClip(Sounds[0]);
  else
    SoundManager::Instance().PlayAudioClip(Sounds[static_cast<size_t>(soundIndex)], 1.0f);
}

// The negative test must come before the cast, which would turn -1 into a huge index. With three
// clips, 0 to 2 pass if their slots are filled.
bool AudioClipManager::canPlay(int index) const {
  return index >= 0 && static_cast<size_t>(index) < Sounds.size() && Sounds[static_cast<size_t>(index)] != nullptr;
}

void AudioClipManager::Reflect(Reflector<AudioClipManager>& r) {
  // The reflected name "Play" is bound to the instance method PlaySound, not to the static
  // overloads.
  r.StaticField("instance", &AudioClipManager::instance)
      .Property("soundCount", [](AudioClipManager& m) { return static_cast<int>(m.Sounds.size()); })
      .Method("Play", &AudioClipManager::PlaySound)
      .Method("canPlay", &AudioClipManager::canPlay);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::AudioClipManager)
