#pragma once
// Scene parts the bike model drives besides its wheels: brake lights and effects.
#include <vector>

#include "platform/core/object.h"
#include "platform/core/game_object.h"
#include "platform/render/particle_system.h"
#include "platform/render/point_light.h"

namespace kestrel {

struct BikeLights {
  std::vector<Ref<PointLight>> brakeLights;
};

struct BikeParticles {
  // Object whose ParticleSystem settings each wheel's dust/skid effect copies; optional.
  Ref<GameObject> brakeParticleTemplate;
  Ref<ParticleSystem> shiftParticle1, shiftParticle2;  // boost exhaust
};

}  // namespace kestrel
