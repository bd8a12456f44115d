/*
 * Makes buildings and landmarks from fixed dice seeds and checks the models that come out. One
 * shared check walks a model's mesh vertices and collision solids and compares them with the lot,
 * while a counter of glowing vertices tells lit windows from dark ones. The results depend on the
 * seed, so each comparison starts from freshly seeded dice and never carries rolls over from an
 * earlier model.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/building_models.h"

using namespace kestrel;
using namespace kestrel::models;

namespace {

const Palette kColours{Color::Hex(0xc8b8a0), Color::Hex(0x90846f), Color::Hex(0x27323d), Color::Hex(0xf6d58e),
                       Color::Hex(0x54585e), Color::Hex(0x4a3426), Color::Hex(0x2f6f9f)};

// Everything a model draws and every solid stays on its lot (centred, `w` by `d`), so nothing
// reaches over the pavement or into the next lot.
void ExpectOnLot(const Model& m, float w, float d) {
  // These assertions leave just this helper on failure, so the caller's loop goes on to its next
  // case. The null check has to come first, as the lines below dereference the mesh.
  ASSERT_TRUE(m.mesh);
  ASSERT_TRUE(m.mesh->Valid());
  ASSERT_FALSE(m.mesh->triangles.empty());
  ASSERT_FALSE(m.solids.empty()) << "a rider has to be able to hit it";
  for (const Vector3& v : m.mesh->vertices) {
    // The lot is centred on the origin, so half its width is the limit: on a lot 30 wide, x may
    // run from -15.001 to 15.001.
    ASSERT_LE(std::fabs(v.x), w * 0.5f + 1e-3f) << v.x << ", " << v.z;
    ASSERT_LE(std::fabs(v.z), d * 0.5f + 1e-3f) << v.x << ", " << v.z;
    ASSERT_GE(v.y, -1e-3f);
  }
  for (const Solid& s : m.solids) {
    // `base` is the middle of the solid in x and z, hence half the size on top: base.x 10 with
    // size.x 10 reaches 15, just inside a lot 30 wide.
    EXPECT_LE(std::fabs(s.base.x) + s.size.x * 0.5f, w * 0.5f + 1e-3f);
    EXPECT_LE(std::fabs(s.base.z) + s.size.z * 0.5f, d * 0.5f + 1e-3f);
    EXPECT_GT(s.size.y, 0.5f);
  }
}

// Counts vertices, not windows or triangles, since emission is stored per vertex; each comparison
// adds 0 or 1.
size_t Glowing(const Mesh& m) {
  size_t n = 0;
  for (const Color& e : m.emissions) n += e.r > 0 || e.g > 0 || e.b > 0;
  return n;
}

}  // namespace

TEST(BuildingModels, EveryKindStaysOnItsLotWhateverTheSeedAndSize) {
  const BuildingKind kinds[] = {BuildingKind::Tower, BuildingKind::Office,    BuildingKind::Shops,
                                BuildingKind::Terrace, BuildingKind::House,   BuildingKind::Warehouse,
                                BuildingKind::Hangar, BuildingKind::Plain};
  const struct {
    float w, d, h;
  } lots[] = {{30, 30, 60}, {30, 15, 24}, {15, 30, 12}, {15, 15, 40}};
  for (BuildingKind kind : kinds)
    for (const auto& lot : lots)
      for (uint32_t seed : {1u, 7u, 123u}) {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << ", lot " << lot.w << " x " << lot.d
                                          << ", seed " << seed);
        BuildingParams p;
        p.kind = kind;
        p.width = lot.w;
        p.depth = lot.d;
        p.height = lot.h;
        Dice dice(seed);
        ExpectOnLot(MakeBuilding(p, kColours, dice), lot.w, lot.d);
      }
}

TEST(BuildingModels, EveryLandmarkFillsItsBlockAndUnknownOnesAreEmpty) {
  for (const std::string& kind : LandmarkKinds()) {
    SCOPED_TRACE(kind);
    Dice dice(5);
    ExpectOnLot(MakeLandmark(kind, kColours, dice, 0), 30, 30);
  }
  Dice dice(5);
  EXPECT_FALSE(MakeLandmark("castle", kColours, dice, 0).mesh);
}

// The same seed builds the same front on every run (levels look the same each time); night
// windows glow only when the level asks for lit windows.
TEST(BuildingModels, SeedsRepeatAndOnlyLitWindowsGlow) {
  BuildingParams p;
  p.kind = BuildingKind::Terrace;
  Dice a(42), b(42);
  const Model first = MakeBuilding(p, kColours, a), again = MakeBuilding(p, kColours, b);
  EXPECT_TRUE(first.mesh->vertices == again.mesh->vertices);
  size_t differ = 0;
  // Two of the six seeds may happen to give the same vertices as seed 42 before the check below
  // fails.
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    Dice other(seed);
    differ += MakeBuilding(p, kColours, other).mesh->vertices != first.mesh->vertices;
  }
  EXPECT_GE(differ, 4u) << "other seeds build other fronts";
  EXPECT_EQ(Glowing(*first.mesh), 0u);

  p.litShare = 0.5f;
  Dice night(42);
  const Model lit = MakeBuilding(p, kColours, night);
  EXPECT_GT(Glowing(*lit.mesh), 40u);
  EXPECT_LT(Glowing(*lit.mesh), lit.mesh->vertices.size() / 2);
}
