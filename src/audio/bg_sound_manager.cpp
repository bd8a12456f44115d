/*
 * Keeps a single looping music source alive across scenes. Instance finds or creates the player,
 * Awake gives it an audio source, and the playback and volume calls act on that source.
 */
#include "audio/bg_sound_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace kestrel {

BGSoundManager& BGSoundManager::Instance() {
  if (BGSoundManager* p = instance.get()) return *p;
  if (BGSoundManager* found = World::current()->FindObjectOfType<BGSoundManager>(true)) {
    instance = found;
    return *found;
  }
  GameObject& go = CreateGameObject(kObjectName);
  auto& created = go.AddComponent<BGSoundManager>();
  instance = &created;  // also when created inside a build scope, before its Awake
  return created;
}

void BGSoundManager::Awake() {
  instance = this;
  AudioSource* src = GetComponent<AudioSource>();
  // A source already on the object is reused, keeping its other settings.
  if (!src) src = &gameObject().AddComponent<AudioSource>();
  source_ = src;
  // Must follow the assignment of source_, because SetVolume does nothing without a source.
  SetVolume(100);
  DontDestroyOnLoad(gameObject());
}

void BGSoundManager::PlayAudioClip(std::shared_ptr<AudioClip> audioClip) {
  AudioSource* src = source_.get();
  // Until Awake has set the source, a play request is dropped, not queued.
  if (!src) return;
  if (src->isPlaying()) src->Stop();
  src->clip = std::move(audioClip);
  src->loop = true;
  src->Play();
}

// 100 gives 1.0 and 50 gives 0.5; values outside 0 to 100 are not clamped here.
void BGSoundManager::SetVolume(float percent) {
  if (AudioSource* src = source_.get()) src->volume = percent * 0.01f;
}

void BGSoundManager::Reflect(Reflector<BGSoundManager>& r) {
  r.StaticField("instance", &BGSoundManager::instance).Method("SetVolume", &BGSoundManager::SetVolume);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::BGSoundManager)
