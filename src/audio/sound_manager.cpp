/*
 * Plays overlapping one-shot clips on pooled child objects. PlayAudioClip picks an idle PlaySound
 * or has CreateSoundSource add one, then runs its PlayClip routine on this manager. That routine
 * sets and clears the busy flag which later picks read.
 */
#include "audio/sound_manager.h"

#include "audio/play_sound.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace kestrel {

SoundManager& SoundManager::Instance() {
  if (SoundManager* p = instance.get()) return *p;
  if (SoundManager* found = World::current()->FindObjectOfType<SoundManager>(true)) {
    instance = found;
    return *found;
  }
  GameObject& go = CreateGameObject(kObjectName);
  auto& created = go.AddComponent<SoundManager>();
  instance = &created;  // also when created inside a build scope, before its Awake
  return created;
}

void SoundManager::Awake() {
  instance = this;
  DontDestroyOnLoad(gameObject());
  // The callback holds a Ref instead of a raw pointer, so a scene load after this manager is gone
  // does nothing.
  world().scenes().OnSceneLoaded(*this, [self = Ref<SoundManager>(this)](const SceneInfo&) {
    if (SoundManager* p = self.get()) p->StopAll();
  });
}

// Silences the sources but leaves their busy flags alone: a 3-second clip cut after 1 second keeps
// its source out of use for 2 more.
void SoundManager::StopAll() {
  for (auto& s : SoundSources)
    if (PlaySound* p = s.get()) p->StopPlaying();
}

void SoundManager::PlayAudioClip(std::shared_ptr<AudioClip> clip, float volume) {
  if (!clip) return;
  PlaySound* free = nullptr;
  // The first idle source wins, and references to destroyed sources are skipped.
  for (auto& s : SoundSources)
    if (PlaySound* p = s.get(); p && !p->isPlayingClip) {
      free = p;
      break;
    }
  if (!free) {
    Log("SoundManager: every source is busy, creating a new one");
    free = &CreateSoundSource();
  }
  StartCoroutine(free->PlayClip(std::move(clip), volume));
}

PlaySound& SoundManager::CreateSoundSource() {
  GameObject* go = nullptr;
  AudioSource* src = nullptr;
  if (CustomSourceTemplate) {
    go = &CustomSourceTemplate();
    src = go->GetComponent<AudioSource>();
  } else {
    go = &CreateGameObject("Source");
  }
  // Covers both the plain object and a template that carries no audio source.
  if (!src) src = &go->AddComponent<AudioSource>();
  // As children of the persistent manager, the sources survive scene changes with it.
  go->transform().SetParent(&transform(), false);
  PlaySound& ps = go->AddComponent<PlaySound>();
  ps.source = src;
  src->mute = isMute;
  // Only a starting value, since PlayClip sets the volume for each clip.
  src->volume = 1.0f;
  SoundSources.push_back(&ps);
  // Named after the push, so the first source is called "1".
  go->setName(std::to_string(SoundSources.size()));
  return ps;
}

void SoundManager::Reflect(Reflector<SoundManager>& r) {
  r.StaticField("instance", &SoundManager::instance)
      .ReadOnly("SoundSources", &SoundManager::SoundSources)
      .Field("isMute", &SoundManager::isMute);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::SoundManager)
