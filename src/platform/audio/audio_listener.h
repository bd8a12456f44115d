#pragma once
// The ears of the scene (usually on the camera): 3D sources are heard from its position.
// `volume` scales every sound of the game; it is class-wide and outlives scenes.
#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class AudioListener : public Component {
  KESTREL_COMPONENT(AudioListener)
 public:
  static float volume;

  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

  // The first active and enabled listener of the current world, or null.
  static AudioListener* main();

  static void Reflect(Reflector<AudioListener>& r) { r.StaticField("volume", &AudioListener::volume); }
};

}  // namespace kestrel
