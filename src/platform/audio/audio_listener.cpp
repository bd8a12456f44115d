#include "platform/audio/audio_listener.h"

namespace kestrel {

float AudioListener::volume = 1.0f;

AudioListener* AudioListener::main() {
  World* w = World::current();
  if (!w) return nullptr;
  for (AudioListener* l : w->FindObjectsOfType<AudioListener>())
    if (l->enabled()) return l;
  return nullptr;
}

KESTREL_REGISTER(AudioListener)

}  // namespace kestrel
