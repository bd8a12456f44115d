/*
 * Checks that switching a level object on pushes its look into the scene: camera background, fog,
 * sun intensity, ground and building colours. A small hand-built city takes the place of a full
 * level, and each level object is created switched off, holding references to the same sun, ground
 * and city. Switching one off and the next on must therefore overwrite what the former left
 * behind.
 */
#include <gtest/gtest.h>

#include "level/level_look.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

using namespace kestrel;

namespace {

struct City {
  World w;
  GameObject* sun = nullptr;
  MeshRenderer* ground = nullptr;
  GameObject* city = nullptr;
  Camera* camera = nullptr;

  City() {
    BuildScope b(w);
    sun = &w.CreateGameObject("Sun");
    sun->AddComponent<Light>();
    ground = &Painted(w.CreateGameObject("Ground"));
    city = &w.CreateGameObject("City");
    for (const char* name : {"Road", "Building", "Building", "Building"})
      Painted(w.CreateGameObject(name, &city->transform()));
    GameObject& cam = w.CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
  }
  static MeshRenderer& Painted(GameObject& go) {
    auto& r = go.AddComponent<MeshRenderer>();
    // Each renderer gets a material from its own Create call, so the buildings can take different
    // colours while the road stays white.
    r.material = Material::Create(Color::white());
    return r;
  }
  GameObject& Level(const char* name, Color sky, Color ground, std::vector<Color> buildings) {
    BuildScope b(w);
    GameObject& go = w.CreateGameObject(name);
    // Kept off while the fields below are filled in, because the test expects SetActive(true) to
    // apply a complete look.
    go.SetActive(false);
    auto& look = go.AddComponent<LevelLook>();
    look.look.sky = look.look.fogColor = sky;
    look.look.fogEnd = 150;
    look.look.ground = ground;
    look.look.buildings = std::move(buildings);
    look.look.sunIntensity = 0.6f;
    look.sun = sun;
    look.groundObject = &this->ground->gameObject();
    look.city = city;
    return go;
  }
  Color building(int i) const {
    // Child 0 of the city is the road, so building 0 is child 1.
    return city->transform().GetChild(i + 1)->gameObject().GetComponent<MeshRenderer>()->material->color;
  }
};

}  // namespace

TEST(LevelLook, SwitchingALevelOnSetsItsSkyFogSunAndCityColours) {
  City c;
  const Color dusk = Color::Hex(0xd9906a), snow = Color::Hex(0xeef2f6);
  GameObject& first = c.Level("Level_1", dusk, Color::Hex(0x5a6a45), {Color::Hex(0x111111), Color::Hex(0x222222)});
  GameObject& second = c.Level("Level_2", Color::Hex(0xdfe7ef), snow, {Color::Hex(0x333333)});
  c.w.Step(0.02);

  first.SetActive(true);
  EXPECT_EQ(c.camera->backgroundColor, dusk);
  EXPECT_EQ(RenderSettings::fogColor, dusk);
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 150);
  EXPECT_FLOAT_EQ(c.sun->GetComponent<Light>()->intensity, 0.6f);
  EXPECT_EQ(c.ground->material->color, Color::Hex(0x5a6a45));
  // The palette cycles over the buildings; the road keeps its own colour.
  EXPECT_EQ(c.building(0), Color::Hex(0x111111));
  EXPECT_EQ(c.building(1), Color::Hex(0x222222));
  EXPECT_EQ(c.building(2), Color::Hex(0x111111));

  first.SetActive(false);
  second.SetActive(true);  // the next level's look replaces the last one's everywhere
  EXPECT_EQ(c.ground->material->color, snow);
  EXPECT_EQ(c.building(1), Color::Hex(0x333333));
  EXPECT_EQ(RenderSettings::fogColor, Color::Hex(0xdfe7ef));
  // These settings are static and outlive the World, so they are reset for whichever test runs
  // next.
  RenderSettings::Reset();
}
