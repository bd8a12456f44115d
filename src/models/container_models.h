#pragma once
// The start container every level begins in: a steel shipping container, ribbed walls, corner
// posts and rails, a plank floor and a lamp under the roof, closed at the front by a roller door
// with its locking bars and a target painted where the rider aims. Local frame: the floor's
// centre at the origin, the door at +Z. Each part is one vertex-coloured mesh.
#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace kestrel::models {

// The shell's walls, as their colliders have them (metres, container space): the inside runs
// x -1.5..1.5, y 0..3, z -2.5..2.5; the door closes z 2.5..2.6.
inline constexpr Vector3 kContainerInside{3.0f, 3.0f, 5.0f};
inline constexpr float kContainerWall = 0.1f;
// The door's centre in container space and its size.
inline constexpr Vector3 kContainerDoorAt{0, 1.5f, 2.55f};
inline constexpr Vector3 kContainerDoorSize{3.0f, 3.0f, 0.1f};
// Where the painted target sits on the door, in the door's space: on its inner face.
inline constexpr Vector3 kContainerTargetAt{0, 0, -0.07f};

// A container paint for level `number` (1-based): the yard's usual reds, blues, greens...
uint32_t ContainerPaint(int number);

// Walls, roof, frame, floor and lamp: everything that stays put.
std::shared_ptr<Mesh> ContainerShellMesh(uint32_t paint);
// The roller door centred on its own origin (it rises when opened).
std::shared_ptr<Mesh> ContainerDoorMesh(uint32_t paint);
// The target painted on the door's inner face, facing -Z (into the container).
std::shared_ptr<Mesh> ContainerTargetMesh();

}  // namespace kestrel::models
