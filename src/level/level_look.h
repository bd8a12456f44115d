#pragma once
// A level's look, on its level object: when the level is switched on it sets the time of day
// and weather (sky, fog, ambient light, sun) and recolours the ground, the roads and the
// buildings of the city all levels share, so each level reads as a place of its own.
#include <vector>

#include "platform/core/field_registry.h"

namespace kestrel {

class LevelLook : public Component {
  KESTREL_COMPONENT(LevelLook)
 public:
  Color sky = Color::Hex(0xb8cbe0);
  Color fogColor = Color::Hex(0xb8cbe0);
  float fogStart = 60;  // metres
  float fogEnd = 320;
  Color ambient = Color::Hex(0x5a6270);
  Color sunColor = Color::Hex(0xfff4e0);
  float sunIntensity = 1;
  Vector3 sunRotation{50, -30, 0};  // degrees
  Color ground = Color::Hex(0x6f8f55);
  Color road = Color::Hex(0x3b3f45);
  std::vector<Color> buildings;  // cycled over the city's buildings in scene order

  Ref<GameObject> sun;       // the scene's directional light
  Ref<GameObject> groundObject;
  Ref<GameObject> city;      // parent of the "Road" and "Building" pieces

  void OnEnable() override;
  void Apply();

  static void Reflect(Reflector<LevelLook>& r);
};

}  // namespace kestrel
