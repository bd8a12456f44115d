#pragma once
// The few builders every low-poly model is made of: a coloured visual part under a parent, and
// a static block of scenery with a matching box collider.
#include <cstdint>
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace kestrel::models {

// `c` with its channels times `f` (kept in 0..1), opaque: the darker or lighter tone of a paint.
Color Shade(Color c, float f);

// A flat-coloured material from 0xRRGGBB.
std::shared_ptr<Material> Paint(uint32_t rgb);

// A visual part (no collider) under `parent`, placed at `at` with local Euler angles `euler`.
GameObject& Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, uint32_t rgb, Vector3 at,
                 Vector3 euler = {});
GameObject& Part(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, Color c, Vector3 at,
                 Vector3 euler = {});

// Static scenery: a coloured box with a matching collider, batched with the other statics.
GameObject& Block(World& world, const char* name, Transform* parent, Vector3 at, Vector3 size, uint32_t rgb);

}  // namespace kestrel::models
