#pragma once
// The reference vehicle workload, a fixed scene any engine can run so physics figures can be
// set beside other engines: N cars, each circling the centre of its own 60 m cell on a 1 km
// ground of two triangles, 200 static boxes near the cell corners, four look-ahead rays per car
// every 0.25 s, 50 Hz for 120 s. This header holds the scene's layout, tuning and self-checks,
// and the workload on raw Bullet with its own raycast vehicle (the figure ours is measured
// against); bench_physics builds the same scene on our components.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace kestrel::bench {

inline constexpr float kDt = 0.02f;
inline constexpr int kDefaultSteps = 6000;  // 120 simulated seconds
inline constexpr float kGravity = 9.8f;
inline constexpr float kHalfGround = 500;

// The chassis: a box with the centre of mass at its middle.
inline constexpr float kMass = 1500;
inline const Vector3 kChassisHalf{0.9f, 0.4f, 2.0f};
inline constexpr float kDamping = 0.1f;  // linear and angular, Bullet's form: v *= (1 - d)^dt
inline constexpr float kSpawnHeight = 1.1f;

// Wheels, in the chassis frame; the suspension's attachment point and its length at rest.
inline const std::array<Vector3, 4> kWheelAt{Vector3{-0.8f, -0.45f, 1.4f}, Vector3{0.8f, -0.45f, 1.4f},
                                             Vector3{-0.8f, -0.45f, -1.4f}, Vector3{0.8f, -0.45f, -1.4f}};
inline constexpr float kWheelRadius = 0.4f;
inline constexpr float kRestLength = 0.3f;
inline constexpr float kTravel = 0.2f;
inline constexpr float kSpring = 35000;  // N/m per wheel
inline constexpr float kDamper = 4000;   // N s/m per wheel
inline constexpr float kMaxSuspensionForce = 20000;
inline constexpr float kFrictionSlip = 10.5f;
inline constexpr float kRollInfluence = 0.1f;
inline constexpr float kEngineForce = 300;  // N on every wheel
inline constexpr float kSteerDeg = 10;      // the two front wheels; positive turns towards +x

inline constexpr float kCell = 60;
inline constexpr int kColumns = 15;
inline constexpr float kCircleRadius = 16;
inline constexpr int kBoxes = 200;

// Rest height of the chassis centre: wheel radius + rest length - the spring's sag under
// m g / 4 - the attachment's depth below the centre (1.045 m).
inline float RestHeight() { return kWheelRadius + kRestLength - kMass * kGravity / 4 / kSpring - kWheelAt[0].y; }

inline Vector3 CellCentre(int i) {
  return {(static_cast<float>(i % kColumns) - 7) * kCell, 0, (static_cast<float>(i / kColumns) - 7) * kCell};
}
// 16 m to the -x side of the cell centre, heading +z: a right turn circles the centre.
inline Vector3 CarStart(int i) { return CellCentre(i) + Vector3{-kCircleRadius, kSpawnHeight, 0}; }

struct StaticBox {
  Vector3 centre;
  Vector3 half;
};
// Box k sits near corner 7k mod 256 of the 16 x 16 corner lattice, on the ground.
inline StaticBox BoxAt(int k) {
  const int c = (7 * k) % 256;
  const float x = (static_cast<float>(c % 16) - 7.5f) * kCell + static_cast<float>((13 * k) % 7 - 3);
  const float z = (static_cast<float>(c / 16) - 7.5f) * kCell + static_cast<float>((11 * k) % 7 - 3);
  const Vector3 half{0.5f + static_cast<float>(k % 4) * 0.5f, 1.0f, 0.5f + static_cast<float>((k / 4) % 4) * 0.5f};
  return {{x, half.y, z}, half};
}

// The look-ahead rays: from 0.2 m ahead of the front bumper, in the car's frame.
inline const Vector3 kRayFrom{0, 0, 2.2f};
struct LookRay {
  Vector3 dir;
  float length;
};
inline const std::array<LookRay, 4> kRays{LookRay{{0, 0, 1}, 5}, LookRay{{0.5f, 0, 0.8660254f}, 5},
                                          LookRay{{-0.5f, 0, 0.8660254f}, 5}, LookRay{{0, 0, 1}, 40}};
// The cars cast on each step (0-based) that ends in a new quarter second: 480 times in 6000.
inline bool CastsOnStep(int step) { return ((step + 1) * 2) / 25 != (step * 2) / 25; }

struct CarEnd {
  Vector3 position;
  Vector3 up;
  float forwardSpeed = 0;  // m/s along the chassis' forward
};

struct Result {
  double usPerStep = 0;
  std::vector<CarEnd> cars;
  double meanHeight = 0;  // of every chassis centre, sampled before every step
  long rays = 0;
  long rayHits = 0;
};

// Empty when the run passes the self-checks; otherwise what failed first.
std::string CheckResult(const Result& r);

// The workload on raw Bullet, `steps` steps of kDt.
Result RunRawCars(int cars, int steps = kDefaultSteps);

// KESTREL_BENCH_SIM_SECONDS shortens the simulated time of the workload (default 120 s).
int StepsFromEnv();

}  // namespace kestrel::bench
