#pragma once
// A small sample: the player's bike before a ramp on a paved square, with traffic and police
// cars circling a loop beside it, a chase camera and skid marks. Used by tests, benchmarks and
// for screenshots.
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace kestrel {

struct VehicleSample {
  GameObject* bike = nullptr;
  GameObject* camera = nullptr;
  GameObject* ground = nullptr;
  GameObject* ramp = nullptr;
  GameObject* loop = nullptr;
  std::vector<GameObject*> cars;
};

// `cars` cars on the loop, every third one a police car.
VehicleSample BuildVehicleSample(World& w, int cars = 4, int bikeLook = 0);

}  // namespace kestrel
