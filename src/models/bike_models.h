#pragma once
// The bikes of the catalogue, one look per style (sport, naked, dirt, cruiser, scooter) painted
// from the bike record: the same model stands in the shop, on the menu's turntable and under
// the player in a level. The frame is one vertex-coloured mesh; what moves (the steering, the
// front fork's lower half, the wheels) hangs on its own nodes.
#include <array>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "progress/shop_catalog.h"

namespace kestrel::models {

// The visible tyre, the same as the riding model's wheel so the bike stands on its tyres.
inline constexpr float kBikeTyreRadius = 0.3f;

// Names of the moving nodes every bike carries.
inline constexpr const char* kBikeBodyName = "MainBody";    // the frame mesh; leans and pitches in play
inline constexpr const char* kBikeSteerName = "Handlebar";  // turns about its local Y, the steering axis
inline constexpr const char* kFrontForkName = "ForkFront";  // the lower fork and the front wheel, steered
inline constexpr const char* kFrontAxleName = "AxleFront";  // rides up and down as suspension
inline constexpr const char* kBackAxleName = "AxleBack";
inline constexpr const char* kFrontWheelName = "WheelFront";  // rolls about local X
inline constexpr const char* kBackWheelName = "WheelBack";
inline constexpr const char* kBrakeLightName = "BrakeLight";  // an empty node at the tail lamp

enum class BikeStyle { Sport, Naked, Dirt, Cruiser, Scooter };
// The record's style; an unknown name rides as a naked bike.
BikeStyle BikeStyleOf(const ShopItemLook& look);

// Where a bike's rider goes, in the bike body's space (metres; +Z forward, y = 0 the ground).
struct BikeSeat {
  Vector3 seat;       // the top of the saddle under the rider's hips
  Vector3 rightGrip;  // middle of the right grip (the left one mirrors it)
  Vector3 rightPeg;   // right foot peg or floorboard
  float leanDeg = 0;  // how far the rider's back leans forward from upright
};
BikeSeat BikeSeatOf(const ShopItemLook& look);

struct BikeParts {
  Transform* body = nullptr;
  Transform* steer = nullptr;
  Transform* frontFork = nullptr;
  std::array<Transform*, 2> axles{};   // front, back
  std::array<Transform*, 2> wheels{};  // front, back
  Transform* brakeLight = nullptr;
  Vector3 exhaustTip;  // where the exhaust ends, in the body's space (boost flames)
};

// Builds the bike under `root`, facing +Z, its wheel axles `axleHeight` above the root (the
// tyres touch y = 0 at kBikeTyreRadius).
BikeParts BuildBikeLook(GameObject& root, const ShopItemLook& look, float axleHeight = kBikeTyreRadius);

// Triangles the frame, steering and wheels may hold together: a bike is in every level frame.
inline constexpr size_t kBikeTriangleBudget = 1800;

}  // namespace kestrel::models
