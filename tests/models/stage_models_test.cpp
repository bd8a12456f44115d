// The gun stand's probe: where a vertical line first meets a model from below, so a display
// cradle touches the gun it carries instead of floating under its bounding box.
#include "models/stage_models.h"

#include <gtest/gtest.h>

#include <iterator>

#include "models/gun_models.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

class StageProbe : public ::testing::Test {
 protected:
  World world;
};

TEST_F(StageProbe, FindsTheUndersideOfAMovedScaledTurnedBoxAndMissesBesideIt) {
  BuildScope scope(world);
  GameObject& holder = world.CreateGameObject("Holder");
  holder.transform().setPosition({10, 5, 0});
  GameObject& box = world.CreateGameObject("Box", &holder.transform());
  box.transform().setLocalPosition({0, 1, 0});
  box.transform().setLocalScale({2, 1, 1});
  box.transform().setLocalEulerAngles({0, 90, 0});  // long side now along z
  auto& r = box.AddComponent<MeshRenderer>();
  r.mesh = Mesh::Box({1, 0.5f, 1});

  struct Case { float x, z; bool hit; float y; };
  const Case cases[] = {
      {0, 0, true, 0.75f},      // the bottom face, in the holder's space
      {0.4f, 0.9f, true, 0.75f},
      {0.6f, 0, false, 0},      // half a metre wide across x after the turn
      {0, 1.1f, false, 0},      // a metre either way along z
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    const auto y = models::LowestSurfaceOnLine(box, c.x, c.z);
    ASSERT_EQ(y.has_value(), c.hit);
    if (c.hit) {
      EXPECT_NEAR(*y, c.y, 1e-4f);
    }
  }
  box.SetActive(false);
  EXPECT_FALSE(models::LowestSurfaceOnLine(box, 0, 0)) << "a hidden model carries nothing";
}

TEST_F(StageProbe, EveryGunHasABodyNearTheMiddleOfItsLengthForTheStandToCarry) {
  for (int k = 0; k < static_cast<int>(std::size(kGunModelNames)); ++k) {
    SCOPED_TRACE(kGunModelNames[k]);
    BuildScope scope(world);
    ShopItem gun;
    gun.name = kGunModelNames[k];
    gun.look.gunModel = static_cast<GunModel>(k);
    GameObject& slot = world.CreateGameObject("Slot");
    GameObject& model = models::BuildGun(gun, &slot.transform());
    model.transform().setLocalEulerAngles({0, 90, 0});  // side on, as the shop shows it
    const Vector3 c = models::BoundsInParent(model).center();
    model.transform().setLocalPosition(model.transform().localPosition() - c);
    const float length = models::BoundsInParent(model).extents().x * 2;
    bool carried = false;
    for (float f : {0.0f, 0.1f, -0.1f, 0.2f, -0.2f})
      carried = carried || models::LowestSurfaceOnLine(model, f * length, 0).has_value();
    EXPECT_TRUE(carried);
  }
}

}  // namespace
}  // namespace kestrel
