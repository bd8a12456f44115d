#include "level/level_look.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace kestrel {

namespace {
void Recolour(GameObject& go, Color c) {
  if (auto* r = go.GetComponent<MeshRenderer>(); r && r->material) r->material->color = c;
}
}  // namespace

void LevelLook::OnEnable() { Apply(); }

void LevelLook::Apply() {
  RenderSettings::fog = true;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogStartDistance = fogStart;
  RenderSettings::fogEndDistance = fogEnd;
  RenderSettings::ambientLight = ambient;
  if (Camera* cam = Camera::main()) cam->backgroundColor = sky;
  if (GameObject* s = sun.get()) {
    s->transform().setEulerAngles(sunRotation);
    if (auto* light = s->GetComponent<Light>()) {
      light->color = sunColor;
      light->intensity = sunIntensity;
    }
  }
  if (GameObject* g = groundObject.get()) Recolour(*g, ground);
  if (GameObject* c = city.get()) {
    size_t n = 0;
    for (Transform* child : c->transform().children()) {
      GameObject& piece = child->gameObject();
      if (piece.name() == "Road")
        Recolour(piece, road);
      else if (piece.name() == "Building" && !buildings.empty())
        Recolour(piece, buildings[n++ % buildings.size()]);
    }
  }
}

void LevelLook::Reflect(Reflector<LevelLook>& r) {
  r.Field("sky", &LevelLook::sky)
      .Field("fogColor", &LevelLook::fogColor)
      .Field("fogStart", &LevelLook::fogStart)
      .Field("fogEnd", &LevelLook::fogEnd)
      .Field("ambient", &LevelLook::ambient)
      .Field("sunColor", &LevelLook::sunColor)
      .Field("sunIntensity", &LevelLook::sunIntensity)
      .Field("sunRotation", &LevelLook::sunRotation)
      .Field("ground", &LevelLook::ground)
      .Field("road", &LevelLook::road)
      .Field("buildings", &LevelLook::buildings)
      .Field("sun", &LevelLook::sun)
      .Field("groundObject", &LevelLook::groundObject)
      .Field("city", &LevelLook::city)
      .Method("Apply", &LevelLook::Apply);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::LevelLook)
