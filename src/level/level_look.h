#pragma once
// A level's look, on its level object: when the level is switched on it sets the time of day
// and weather (sky, fog, ambient light, sun) and recolours the ground, the roads and the
// buildings of the city all levels share, so each level reads as a place of its own.
#include "level/level_content.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class LevelLook : public Component {
  KESTREL_COMPONENT(LevelLook)
 public:
  LookSpec look;  // the level file's look

  Ref<GameObject> sun;       // the scene's directional light
  Ref<GameObject> groundObject;
  Ref<GameObject> city;      // parent of the "Road" and "Building" pieces

  void OnEnable() override;
  void Apply();

  static void Reflect(Reflector<LevelLook>& r);
};

}  // namespace kestrel
