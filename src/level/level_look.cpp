/*
 * Paints a LookSpec onto the scene each time the component is enabled. Fog and ambient light are
 * static settings, so the level enabled last decides them; camera, sun, ground and city pieces are
 * changed only where they are found.
 */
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
  RenderSettings::fogColor = look.fogColor;
  RenderSettings::fogStartDistance = look.fogStart;
  RenderSettings::fogEndDistance = look.fogEnd;
  RenderSettings::ambientLight = look.ambient;
  if (Camera* cam = Camera::main()) cam->backgroundColor = look.sky;
  if (GameObject* s = sun.get()) {
    s->transform().setEulerAngles(look.sunRotation);
    if (auto* light = s->GetComponent<Light>()) {
      light->color = look.sunColor;
      light->intensity = look.sunIntensity;
    }
  }
  if (GameObject* g = groundObject.get()) Recolour(*g, look.ground);
  if (GameObject* c = city.get()) {
    size_t n = 0;
    for (Transform* child : c->transform().children()) {
      GameObject& piece = child->gameObject();
      if (piece.name() == "Road")
        Recolour(piece, look.road);
      else if (piece.name() == "Building" && !look.buildings.empty())
        Recolour(piece, look.buildings[n++ % look.buildings.size()]);
    }
  }
}

// look has no entry here, so it cannot be set by field name; code that changes it on an enabled
// level has to call Apply again.
void LevelLook::Reflect(Reflector<LevelLook>& r) {
  r.Field("sun", &LevelLook::sun)
      .Field("groundObject", &LevelLook::groundObject)
      .Field("city", &LevelLook::city)
      .Method("Apply", &LevelLook::Apply);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::LevelLook)
