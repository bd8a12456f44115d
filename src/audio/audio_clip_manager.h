#pragma once
// The scene's sound player: plays sounds by number from the scene's clip list. Number 0 is
// the background music (the looping music player); every other number is a one-shot effect
// on the growing pool of sources.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class AudioClipManager : public Component {
  KESTREL_COMPONENT(AudioClipManager)
 public:
  enum class MenuSounds { BG = 0, Button = 1, Loading = 2, LoadingIn = 3, LoadingOut = 4, MenuIntro = 5, CharacterSound = 6, VSSound = 7 };
  enum class InGameSounds { BG = 0, Button = 1, Shoot = 2, CarIdle = 3, Accelerate = 4, LevelComplete = 5, LevelFail = 6 };

  static inline Ref<AudioClipManager> instance;

  // Index = sound number; entries may be empty.
  std::vector<std::shared_ptr<AudioClip>> Sounds;

  // The cached player, or the one found in the loaded scene (cached); null when none.
  static AudioClipManager* Instance();

  // Plays that sound number on the scene's player; nothing when there is no player, the
  // number is beyond the list or its slot is empty.
  static void Play(int soundIndex);
  static void Play(MenuSounds s) { Play(static_cast<int>(s)); }
  static void Play(InGameSounds s) { Play(static_cast<int>(s)); }

  void PlaySound(int soundIndex);
  bool canPlay(int index) const;

  void Awake() override;

  static void Reflect(Reflector<AudioClipManager>& r);
};

}  // namespace kestrel
