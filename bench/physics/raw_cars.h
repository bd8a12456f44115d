#pragma once
// The reference vehicle workload shared by the benchmarks: the layout of N cars each circling
// in its own cell of a 1 km ground with 200 static boxes about, and the workload run on raw
// Bullet with its raycast vehicle (the figure our own physics is measured against).
#include <array>
#include <cmath>

#include "platform/core/math.h"

namespace kestrel::bench {

inline constexpr float kDt = 0.02f;
inline constexpr float kHalfGround = 500;
inline constexpr float kCell = 40;  // each car circles inside its own cell
inline constexpr int kColumns = 15;
inline constexpr int kBoxes = 200;
inline constexpr float kSteerDeg = 10;
inline constexpr float kTorque = 80;  // N m on each rear wheel
inline constexpr float kDrag = 0.05f;
inline constexpr float kRayInterval = 0.25f;
inline constexpr float kWheelbase = 2.6f;
inline const std::array<Vector3, 4> kWheelAt{Vector3{-0.8f, -0.3f, 1.3f}, Vector3{0.8f, -0.3f, 1.3f},
                                      Vector3{-0.8f, -0.3f, -1.3f}, Vector3{0.8f, -0.3f, -1.3f}};

inline Vector3 CellCentre(int i) {
  return {(static_cast<float>(i % kColumns) - 7) * kCell, 0, (static_cast<float>(i / kColumns) - 7) * kCell};
}
// Start on the circle's left edge heading +Z, so a right turn circles the cell centre.
inline Vector3 CarStart(int i) {
  float radius = kWheelbase / std::tan(kSteerDeg * Mathf::Deg2Rad);
  return CellCentre(i) + Vector3{-radius, 0.75f, 0};
}
inline Vector3 BoxAt(int i) { return CellCentre(i) + Vector3{kCell / 2, 1, kCell / 2}; }

struct Result {
  double usPerStep = 0;
  double meanSpeed = 0;
  double inCell = 0;  // share of cars still circling inside their own cell
};

inline bool InCell(int i, Vector3 p) {
  Vector3 d = p - CellCentre(i);
  return std::fabs(d.x) < kCell / 2 && std::fabs(d.z) < kCell / 2 && p.y > 0.3f && p.y < 1.5f;
}

// The workload on raw Bullet for `seconds` simulated at 50 Hz.
Result RunRawCars(int cars, double seconds);

}  // namespace kestrel::bench
