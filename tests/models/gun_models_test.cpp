// The ten gun models: each kind is its own shape, of a size that fits in a hand, with its
// muzzle at the front of the barrel and a hidden, unlit flash pointing out of it.
#include "models/gun_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel {
namespace {

// A flat list of a model's objects. It holds plain pointers that the world owns, so it must not
// outlive that world.
struct Parts {
  std::vector<const GameObject*> all;
  // Gives the first match, or null when there is none, so a test that dereferences the result has
  // to check the count beforehand.
  const GameObject* Named(const std::string& name) const {
    for (const GameObject* go : all)
      if (go->name() == name) return go;
    return nullptr;
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const GameObject* go) { return go->name() == name; }));
  }
};

// Walks the tree with an explicit stack instead of recursion. The root itself is in the list, and
// active state isn't looked at, which is how the switched-off flash gets found.
Parts Collect(const GameObject& root) {
  Parts p;
  std::vector<const Transform*> open{&root.transform()};
  while (!open.empty()) {
    const Transform* t = open.back();
    open.pop_back();
    p.all.push_back(&t->gameObject());
    for (const Transform* c : t->children()) open.push_back(c);
  }
  return p;
}

// Climbs the parents from `go` itself, so an object counts as being under itself. Skipping the
// flash therefore skips its own mesh as well as its children's.
bool Under(const GameObject& go, const GameObject& ancestor) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (t == &ancestor.transform()) return true;
  return false;
}

// The model's extent in its own space, from the mesh corners of the parts outside `skip`.
Bounds Extent(const Parts& parts, const GameObject* skip) {
  // Starts inside out, so the first corner replaces both ends. With no mesh to measure it stays
  // that way, with min above max.
  Bounds b{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
  for (const GameObject* go : parts.all) {
    const MeshRenderer* r = go->GetComponent<MeshRenderer>();
    if (!r || (skip && Under(*go, *skip))) continue;
    const Bounds& m = r->mesh->bounds();
    // The three bits of k pick min or max per axis: k = 5 (binary 101) takes max x, min y, max z.
    // All eight corners are needed because, once a part is turned, its old min and max corners
    // need not be the outermost ones.
    for (int k = 0; k < 8; ++k) {
      const Vector3 c = go->transform().TransformPoint(
          {k & 1 ? m.max.x : m.min.x, k & 2 ? m.max.y : m.min.y, k & 4 ? m.max.z : m.min.z});
      b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y), std::min(b.min.z, c.z)};
      b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y), std::max(b.max.z, c.z)};
    }
  }
  return b;
}

// The model's number indexes the name table, so the enum and the table have to keep the same
// order.
ShopItem GunOf(GunModel kind) {
  ShopItem g;
  g.name = kGunModelNames[static_cast<int>(kind)];
  g.look.body = Color::Hex(0x505860);
  g.look.accent = Color::Hex(0xa07040);
  g.look.sizeA = 0.5f;
  g.look.sizeB = 0.7f;
  g.look.gunModel = kind;
  return g;
}

class GunModels : public ::testing::Test {
 protected:
  // The scope ends with this call, but the gun lives on in the fixture's `world`, so the reference
  // holds for the whole test. Guns from repeated calls share that world; Collect starts at one
  // gun's root and so keeps them apart.
  GameObject& Build(const ShopItem& gun) {
    BuildScope scope(world);
    return models::BuildGun(gun, nullptr);
  }
  World world;
};

TEST_F(GunModels, EachKindHasItsMuzzleAtTheFrontAndAHiddenUnlitFlashOutOfIt) {
  for (int k = 0; k < static_cast<int>(std::size(kGunModelNames)); ++k) {
    const GunModel kind = static_cast<GunModel>(k);
    SCOPED_TRACE(kGunModelNames[k]);
    const Parts parts = Collect(Build(GunOf(kind)));
    // These two must stop the test on failure, because the muzzle and flash are dereferenced below
    // without a null check.
    ASSERT_EQ(parts.Count(models::kMuzzleName), 1);
    ASSERT_EQ(parts.Count(models::kFlashName), 1);
    EXPECT_EQ(parts.Count(models::kEjectName), 1);
    EXPECT_EQ(parts.Count(models::kSpinnerName), kind == GunModel::Minigun ? 1 : 0);

    const GameObject& flash = *parts.Named(models::kFlashName);
    EXPECT_FALSE(flash.activeSelf()) << "a flash shows only when the gun fires";
    // The flash is left out of the size: it lies ahead of the muzzle and would push max.z past the
    // end of the barrel.
    const Bounds gun = Extent(parts, &flash);
    // A hand-held size, the grip (the origin) inside its length.
    EXPECT_GT(gun.max.z - gun.min.z, 0.2f);
    EXPECT_LT(gun.max.z - gun.min.z, 1.8f);
    EXPECT_LT(gun.max.y - gun.min.y, 0.5f);
    EXPECT_LT(gun.max.x - gun.min.x, 0.35f);
    EXPECT_LT(gun.min.z, 0.0f);
    EXPECT_GT(gun.max.z, 0.0f);

    const Vector3 muzzle = parts.Named(models::kMuzzleName)->transform().position();
    EXPECT_NEAR(muzzle.z, gun.max.z, 0.03f) << "the muzzle is the front of the gun";
    EXPECT_NEAR(muzzle.x, 0, 1e-4f) << "on the gun's centre line";
    EXPECT_GT(muzzle.y, gun.min.y);
    EXPECT_LT(muzzle.y, gun.max.y);

    int flashParts = 0;
    for (const GameObject* go : parts.all)
      if (const MeshRenderer* r = go->GetComponent<MeshRenderer>(); r && Under(*go, flash)) {
        ++flashParts;
        EXPECT_TRUE(r->material->unlit) << go->name() << ": a flash gives light, it is not lit";
      }
    EXPECT_GT(flashParts, 0);
    // Collecting from the flash gathers just its own subtree, so here nothing has to be skipped.
    const Bounds fire = Extent(Collect(flash), nullptr);
    EXPECT_GT(fire.min.z, muzzle.z - 0.01f) << "the flash leaves the muzzle forwards";
  }
}

// No two kinds are built alike: each has parts the others lack or leave out.
TEST_F(GunModels, NoTwoKindsShareTheirParts) {
  // A multiset keeps repeated names, so a gun with two parts of one name differs from a gun with a
  // single such part.
  std::vector<std::multiset<std::string>> kinds;
  for (int k = 0; k < static_cast<int>(std::size(kGunModelNames)); ++k) {
    std::multiset<std::string> names;
    for (const GameObject* go : Collect(Build(GunOf(static_cast<GunModel>(k)))).all)
      if (go->GetComponent<MeshRenderer>()) names.insert(go->name());
    // Compares with the kinds already stored, so each pair is met once: ten kinds make 45
    // comparisons.
    for (size_t other = 0; other < kinds.size(); ++other)
      EXPECT_NE(names, kinds[other]) << kGunModelNames[k] << " is built like " << kGunModelNames[other];
    kinds.push_back(std::move(names));
  }
}

// The record's colours paint the model and its lengths stretch it.
TEST_F(GunModels, TheRecordsColoursAndLengthsShowOnTheModel) {
  ShopItem gun = GunOf(GunModel::AssaultRifle);
  const Parts plain = Collect(Build(gun));
  // The barrel setting grows by 0.3, from 0.5 to 0.8, and the check below asks for more than 0.1
  // of that at the front end. The first gun is already built, so changing the record here affects
  // just the second.
  gun.look.sizeA = 0.8f;
  gun.look.body = Color::Hex(0x20a040);
  const Parts longer = Collect(Build(gun));
  EXPECT_GT(Extent(longer, longer.Named(models::kFlashName)).max.z,
            Extent(plain, plain.Named(models::kFlashName)).max.z + 0.1f)
      << "a longer barrel reaches further";
  bool painted = false;
  for (const GameObject* go : longer.all)
    if (const MeshRenderer* r = go->GetComponent<MeshRenderer>())
      painted |= r->material->color == Color::Hex(0x20a040);
  EXPECT_TRUE(painted);
}

}  // namespace
}  // namespace kestrel
