/*
 * Keeps enabled listeners in a shared active list and picks the one to hear through.
 */
#include "platform/audio/audio_listener.h"

#include "platform/core/active_list.h"

namespace kestrel {

float AudioListener::volume = 1.0f;

AudioListener::~AudioListener() { ActiveList<AudioListener>::Remove(this); }
void AudioListener::OnEnable() { ActiveList<AudioListener>::Add(this); }
void AudioListener::OnDisable() { ActiveList<AudioListener>::Remove(this); }

AudioListener* AudioListener::main() {
  World* w = World::current();
  if (!w) return nullptr;
  // The list can hold listeners of other worlds, so each one's world is checked.
  for (AudioListener* l : ActiveList<AudioListener>::items())
    if (&l->world() == w) return l;
  return nullptr;
}

KESTREL_REGISTER(AudioListener)

}  // namespace kestrel
