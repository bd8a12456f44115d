#pragma once
// The looks of the level's vehicles and people: traffic and police cars, the helicopter, the
// train's engine and wagons, the soldier. Visual parts only; the caller gives the object its
// body, collider and the components that move the parts (wheels, rotor, lights).
#include <array>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace kestrel::models {

// A car is 1.8 m wide and 4.2 m long facing +Z, tyres on y = 0.
inline constexpr float kCarTyreRadius = 0.38f;
inline constexpr Vector2 kCarFootprint{2.1f, 4.7f};

struct CarParts {
  GameObject* body = nullptr;  // the painted shell
  // Front left, front right, rear left, rear right: the node that rolls about local X.
  std::array<Transform*, 4> wheels{};
  // Front left, front right: the node that steers about local Y (the roll node's parent).
  std::array<Transform*, 2> steered{};
  GameObject* lightBar = nullptr;  // police only
  // Police only: the bright lamps the flasher switches, over lenses that always show.
  GameObject* redLamp = nullptr;
  GameObject* blueLamp = nullptr;
};
CarParts CarLook(GameObject& go, bool police, Color paint);

struct HelicopterParts {
  Transform* rotor = nullptr;      // turns about local Y
  Transform* tailRotor = nullptr;  // turns about local X
};
// A helicopter centred on its cabin, nose along +Z, skids 1.4 m below the centre.
HelicopterParts HelicopterLook(GameObject& go, Color paint);
inline constexpr Vector2 kHelicopterFootprint{3.2f, 7.5f};

// A soldier 1.8 m tall standing on y = 0, facing +Z, hands where his rifle goes (0.3, 1.25,
// 0.2): the caller adds the rifle with the soldier's weapon.
void SoldierLook(GameObject& go);
inline constexpr Vector2 kSoldierFootprint{0.9f, 0.8f};

// One car of a train, 3 m wide and 12 m long along Z, on y = 0, front at -Z; `variant`
// picks a wagon's paint. A wagon's roof is a walkway 3.4 m up with railings, where cops
// ride. Its four axles (two under each bogie) each roll about their local X.
std::array<Transform*, 4> TrainCarLook(GameObject& car, bool engine, int variant);
inline constexpr float kWagonDeckHeight = 3.4f;
inline constexpr float kTrainWheelRadius = 0.45f;

}  // namespace kestrel::models
