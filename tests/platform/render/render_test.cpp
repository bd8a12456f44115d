#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/app/offscreen_context.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"
#include "platform/render/particle_system.h"
#include "platform/render/point_light.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"

using namespace kestrel;

namespace {

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const std::vector<uint8_t>& px, int w, int x, int yFromTop) {
  const uint8_t* p = &px[static_cast<size_t>(yFromTop * w + x) * 4];
  return {p[0], p[1], p[2]};
}

class Headless : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 180;
  void SetUp() override {
    if (!ctx_.Create(kW, kH)) GTEST_SKIP() << "no offscreen GL context here: " << ctx_.error();
  }
  void TearDown() override { Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight); }
  OffscreenContext ctx_;
};

GameObject& AddBox(World& w, Vector3 pos, Vector3 euler, Color c, bool isStatic) {
  auto& go = w.CreateGameObject("Box");
  go.transform().setPosition(pos);
  go.transform().setEulerAngles(euler);
  auto& r = go.AddComponent<MeshRenderer>();
  r.mesh = Mesh::Box();
  r.material = Material::Create(c);
  r.isStatic = isStatic;
  return go;
}

Camera& AddCamera(World& w, Color bg) {
  auto& go = w.CreateGameObject("Camera");
  go.setTag("MainCamera");
  auto& cam = go.AddComponent<Camera>();
  cam.backgroundColor = bg;
  return cam;
}

}  // namespace

// A red box 3 m ahead on blue: red in the middle (so faces are not culled the wrong way),
// blue at the corners, for each way of drawing a box (alone or merged into a static batch,
// at full size or through the scaled-down view) and turned so three faces show.
TEST_F(Headless, ScreenshotShowsBoxOnClearColour) {
  struct Case {
    const char* what;
    bool isStatic;
    float renderScale;
  } cases[] = {{"single draw", false, 1}, {"static batch", true, 1}, {"scaled view", false, 0.5f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const bool isStatic = k.isStatic;
    World w;
    RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
    rs.renderScale = k.renderScale;
    AddCamera(w, Color(0, 0, 1));
    auto& sun = w.CreateGameObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();
    AddBox(w, {0, 0, 3}, {20, 35, 0}, Color(1, 0, 0), isStatic);
    w.Step(1.0 / 60);
    ASSERT_EQ(rs.error(), "");
    auto px = Screenshot::ReadPixels(kW, kH);
    ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
    Rgb mid = PixelAt(px, kW, kW / 2, kH / 2);
    EXPECT_GT(mid.r, 100);
    EXPECT_LT(mid.g, 40);
    EXPECT_LT(mid.b, 40);
    for (auto [x, y] : {std::pair{2, 2}, {kW - 3, 2}, {2, kH - 3}, {kW - 3, kH - 3}}) {
      Rgb c = PixelAt(px, kW, x, y);
      EXPECT_EQ(c.r, 0);
      EXPECT_EQ(c.b, 255);
    }
    EXPECT_EQ(rs.stats().staticBatches, isStatic ? 1 : 0);
  }
  std::string path = (std::filesystem::temp_directory_path() / "kestrel_render_test.png").string();
  std::string err;
  EXPECT_TRUE(Screenshot::Capture(path, &err)) << err;
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  std::remove(path.c_str());
}

// From inside a box nothing of it shows (back faces are culled, so the winding and the
// culling agree); a mesh rebuilt each frame shows its latest shape, also when it grows.
TEST_F(Headless, CullingAndDynamicMesh) {
  World w;
  w.AddSystem(std::make_unique<RenderSystem>());
  AddCamera(w, Color(0, 0, 1));
  auto& room = AddBox(w, {0, 0, 0}, {}, Color(1, 0, 0), false);
  room.transform().setLocalScale({10, 10, 10});
  w.Step(1.0 / 60);
  Rgb inside = PixelAt(Screenshot::ReadPixels(kW, kH), kW, kW / 2, kH / 2);
  EXPECT_EQ(inside.r, 0);
  EXPECT_EQ(inside.b, 255);
  room.SetActive(false);

  auto& strip = w.CreateGameObject("Strip");
  auto& r = strip.AddComponent<MeshRenderer>();
  r.mesh = std::make_shared<Mesh>();
  r.material = Material::Create(Color(0, 1, 0));
  r.material->unlit = true;
  auto quadAt = [](float z, int copies) {
    std::vector<Vector3> v;
    std::vector<uint32_t> t;
    for (int i = 0; i < copies; ++i) {
      uint32_t b = static_cast<uint32_t>(v.size());
      float x = static_cast<float>(i) * 0.01f;
      v.insert(v.end(), {{x - 1, -1, z}, {x - 1, 1, z}, {x + 1, 1, z}, {x + 1, -1, z}});
      t.insert(t.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return std::pair{v, t};
  };
  auto [v1, t1] = quadAt(2, 1);
  r.mesh->Rebuild(v1, t1);
  w.Step(1.0 / 60);
  EXPECT_EQ(PixelAt(Screenshot::ReadPixels(kW, kH), kW, kW / 2, kH / 2).g, 255);
  r.mesh->Clear();
  w.Step(1.0 / 60);
  EXPECT_EQ(PixelAt(Screenshot::ReadPixels(kW, kH), kW, kW / 2, kH / 2).b, 255);
  auto [v2, t2] = quadAt(3, 50);
  r.mesh->Rebuild(v2, t2);
  w.Step(1.0 / 60);
  EXPECT_EQ(PixelAt(Screenshot::ReadPixels(kW, kH), kW, kW / 2, kH / 2).g, 255);
}

// A lamp lights the wall it reaches the same whichever way the wall is drawn (its own draw and
// a merged batch take lamps in a pass of their own, two-sided surfaces in the full shader), at
// full size and through the scaled view; it leaves alone what it does not reach, also where
// that stands in front of lit wall on screen, and the wall beyond its reach.
TEST_F(Headless, LampsLightWhatTheyReachAlikeInEveryWayOfDrawing) {
  struct Case {
    const char* what;
    bool isStatic, twoSided;
    float renderScale;
  } cases[] = {{"single draw", false, false, 1},
               {"static batch", true, false, 1},
               {"two-sided", false, true, 1},
               {"scaled view", false, false, 0.5f}};
  RenderSettings::Reset();
  RenderSettings::fog = false;
  RenderSettings::ambientLight = Color(0.4f, 0.4f, 0.4f);
  const int occluderX = 191, cy = kH / 2, farX = 20;
  std::vector<int> litCentres;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (bool lampOn : {false, true}) {
      World w;
      RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
      rs.renderScale = k.renderScale;
      AddCamera(w, Color(0, 0, 1));
      GameObject& wall = AddBox(w, {0, 0, 6}, {}, Color(0.5f, 0.5f, 0.5f), k.isStatic);
      wall.transform().setLocalScale({20, 20, 1});
      wall.GetComponent<MeshRenderer>()->material->doubleSided = k.twoSided;
      // Near the camera, out of the lamp's reach, in front of the lit part of the wall.
      AddBox(w, {0.3f, 0, 1.5f}, {}, Color(0.5f, 0.5f, 0.5f), false).transform().setLocalScale({0.2f, 0.2f, 0.2f});
      auto& lamp = w.CreateGameObject("Lamp");
      lamp.transform().setPosition({0, 0, 4.5f});
      auto& pl = lamp.AddComponent<PointLight>();
      pl.color = Color(1, 0, 0);
      pl.range = 2;
      pl.intensity = 3;
      lamp.SetActive(lampOn);
      w.Step(1.0 / 60);
      ASSERT_EQ(rs.error(), "");
      auto px = Screenshot::ReadPixels(kW, kH);
      const Rgb centre = PixelAt(px, kW, kW / 2, cy), occluder = PixelAt(px, kW, occluderX, cy),
                far = PixelAt(px, kW, farX, cy);
      if (!lampOn) {
        EXPECT_NEAR(centre.r, 51, 3) << "ambient alone";
        continue;
      }
      EXPECT_GT(centre.r, 51 + 60) << "the lamp lights the wall";
      EXPECT_NEAR(centre.g, 51, 3) << "in its own colour";
      EXPECT_NEAR(occluder.r, 51, 3) << "the box before the lit wall stays unlit";
      EXPECT_NEAR(far.r, 51, 3) << "the wall beyond the lamp's reach stays unlit";
      litCentres.push_back(centre.r);
    }
  }
  for (int r : litCentres) EXPECT_NEAR(r, litCentres.front(), 3);
  RenderSettings::Reset();
}

// Runs of a static batch that wholly face away from the camera are not drawn, and the
// picture is the one each box drawn alone gives, from all round the batch and from inside it.
TEST_F(Headless, StaticRunsFacingAwayAreLeftOutWithoutChangingThePicture) {
  RenderSettings::Reset();
  RenderSettings::fog = false;
  const Vector3 centre{5, 0.5f, 10};
  const Vector3 eyes[] = {{5, 1, 0}, {16, 4, 10}, {5, 1, 21}, {-6, 2, 10}, {14, 9, 2}, {5, 0.2f, 10.8f}};
  for (const Vector3& eye : eyes) {
    SCOPED_TRACE(testing::Message() << "eye " << eye.x << " " << eye.y << " " << eye.z);
    std::vector<uint8_t> pictures[2];
    int away = 0;
    for (bool batching : {false, true}) {
      World w;
      RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
      rs.batching = batching;
      AddCamera(w, Color(0, 0, 1)).transform().setPosition(eye);
      w.Find("Camera")->transform().LookAt(eye.y > 5 || eye.z > 11 || eye.x > 10 || eye.x < 0 ? centre : centre + Vector3{0, 0, 5});
      w.CreateGameObject("Sun").transform().setEulerAngles({50, 30, 0});
      w.Find("Sun")->AddComponent<Light>();
      // 4 x 4 boxes a metre and a half apart, all turned alike, in one part of one cell.
      for (int i = 0; i < 16; ++i)
        AddBox(w, {2.0f + 1.6f * static_cast<float>(i % 4), 0.5f, 7.5f + 1.6f * static_cast<float>(i / 4)}, {0, 30, 0},
               Color(0.8f, 0.3f, 0.2f), true);
      w.Step(1.0 / 60);
      ASSERT_EQ(rs.error(), "");
      pictures[batching] = Screenshot::ReadPixels(kW, kH);
      if (batching) away = rs.stats().facingAway;
    }
    EXPECT_GT(away, 0) << "some runs face away";
    int differing = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i)
      if (std::abs(pictures[0][i] - pictures[1][i]) > 8) ++differing;
    EXPECT_LT(differing, kW * kH / 200) << "the same boxes show";
  }
  RenderSettings::Reset();
}

// A lamp's pass redraws what lies within its reach, not all the scenery merged with it: of
// a row of static boxes, the one beside the lamp; of one long static strip (a street's
// markings), the few metres by the lamp. A lamp that leaves its own model unlit (a brake
// light) still lights the wall behind but not the box it is mounted on.
TEST_F(Headless, LampPassesRedrawOnlyWhatTheLampReaches) {
  RenderSettings::Reset();
  RenderSettings::fog = false;
  RenderSettings::ambientLight = Color(0.4f, 0.4f, 0.4f);
  auto lampTriangles = [&](auto build, Vector3 lampAt, float range) {
    int drawn[2] = {};
    for (bool lampOn : {false, true}) {
      World w;
      RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
      AddCamera(w, Color(0, 0, 1)).transform().SetPositionAndRotation({14, 3, -12}, Quaternion::Euler({10, 0, 0}));
      build(w);
      auto& lamp = w.CreateGameObject("Lamp");
      lamp.transform().setPosition(lampAt);
      auto& pl = lamp.AddComponent<PointLight>();
      pl.range = range;
      lamp.SetActive(lampOn);
      w.Step(1.0 / 60);
      EXPECT_EQ(rs.error(), "");
      drawn[lampOn] = rs.stats().triangles;
    }
    return drawn[1] - drawn[0];
  };
  const int row = lampTriangles(
      [](World& w) {
        for (int i = 0; i < 10; ++i) AddBox(w, {1.0f + 3.0f * static_cast<float>(i), 0, 10}, {}, Color::white(), true);
      },
      {13, 0, 9}, 1.2f);
  EXPECT_GT(row, 0) << "the lamp reaches a box";
  EXPECT_LE(row, 12) << "one box of the ten (its sides facing the camera)";
  const int strip = lampTriangles(
      [](World& w) {
        // 30 one-metre quads along x in one mesh.
        std::vector<Vector3> v;
        std::vector<uint32_t> t;
        for (int i = 0; i < 30; ++i) {
          const auto base = static_cast<uint32_t>(v.size());
          const float x = static_cast<float>(i);
          v.insert(v.end(), {{x, 0, 9}, {x, 0, 10}, {x + 1, 0, 10}, {x + 1, 0, 9}});
          t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        auto& go = w.CreateGameObject("Strip");
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = std::make_shared<Mesh>();
        r.mesh->Rebuild(v, t);
        r.mesh->RecalculateNormals();
        r.material = Material::Create(Color::white());
        r.isStatic = true;
      },
      {2, 0.5f, 9.5f}, 1.5f);
  EXPECT_GT(strip, 0) << "the lamp reaches the strip";
  EXPECT_LE(strip, 16) << "a few metres of the 60-triangle strip";

  for (bool ownModel : {true, false}) {
    SCOPED_TRACE(ownModel ? "lights its own model" : "leaves its own model unlit");
    World w;
    w.AddSystem(std::make_unique<RenderSystem>());
    AddCamera(w, Color(0, 0, 1));
    AddBox(w, {0, 0, 6}, {}, Color(0.5f, 0.5f, 0.5f), true).transform().setLocalScale({20, 20, 1});
    auto& bike = w.CreateGameObject("Bike");
    bike.transform().setPosition({0, 0, 3});
    GameObject& body = AddBox(w, {0, 0, 3}, {}, Color(0.5f, 0.5f, 0.5f), false);
    body.transform().setLocalScale({0.4f, 0.4f, 0.4f});
    body.transform().SetParent(&bike.transform());
    auto& lamp = w.CreateGameObject("BrakeLight");
    lamp.transform().SetParent(&bike.transform());
    lamp.transform().setPosition({0, 0, 2.5f});  // just before the body, as a tail lamp
    auto& pl = lamp.AddComponent<PointLight>();
    pl.color = Color(1, 0, 0);
    pl.range = 5;
    pl.intensity = 3;
    pl.lightsOwnModel = ownModel;
    w.Step(1.0 / 60);
    auto px = Screenshot::ReadPixels(kW, kH);
    const Rgb onBody = PixelAt(px, kW, kW / 2, kH / 2), onWall = PixelAt(px, kW, kW / 2 + 40, kH / 2);
    EXPECT_GT(onWall.r, 51 + 20) << "the wall behind is lit";
    if (ownModel)
      EXPECT_GT(onBody.r, 51 + 60) << "the body is lit";
    else
      EXPECT_NEAR(onBody.r, 51, 3) << "the body stays unlit";
  }
  RenderSettings::Reset();
}

// Static scenery shows where it is now: a static box that keeps moving (a door rising) is
// drawn at each new place, and after its second move it no longer makes its batch bake again
// each frame; one that is switched off vanishes and one switched on appears, while a box that
// stays put in the same cell keeps showing throughout.
TEST_F(Headless, StaticSceneryThatMovesComesOrGoesShowsWhereItIs) {
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  AddCamera(w, Color(0, 0, 1));
  auto unlitBox = [&](Vector3 pos, Color c) -> GameObject& {
    GameObject& go = AddBox(w, pos, {}, c, true);
    go.GetComponent<MeshRenderer>()->material->unlit = true;
    return go;
  };
  GameObject& mover = unlitBox({-1.2f, 0, 5}, Color(1, 0, 0));
  unlitBox({0, 1.1f, 5}, Color(0, 1, 0)).transform().setLocalScale({0.6f, 0.6f, 0.6f});
  // Where x = -1.2, +1.2 and the steady box show, 5 m ahead.
  const int leftX = kW / 2 - 37, rightX = kW / 2 + 37, cy = kH / 2, steadyY = kH / 2 - 34;
  auto frame = [&] {
    w.Step(1.0 / 60);
    return Screenshot::ReadPixels(kW, kH);
  };
  auto px = frame();
  EXPECT_GT(PixelAt(px, kW, leftX, cy).r, 200);
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    const float x = -1.2f + 2.4f * static_cast<float>(step) / 6;
    mover.transform().setPosition({x, 0, 5});
    px = frame();
    const int sx = kW / 2 + static_cast<int>(std::lround(37 * x / 1.2f));
    EXPECT_GT(PixelAt(px, kW, sx, cy).r, 200) << "drawn where it is now";
    if (step < 6) {
      EXPECT_EQ(PixelAt(px, kW, rightX + 20, cy).r, 0);
    }
    EXPECT_GT(PixelAt(px, kW, kW / 2, steadyY).g, 200) << "the box that stays put still shows";
    if (step >= 2) {
      EXPECT_EQ(rs.stats().staticCellsBaked, 0) << "moving for good: drawn as a moving part";
    }
  }
  EXPECT_EQ(rs.stats().staticsMovedOut, 1);
  EXPECT_EQ(PixelAt(px, kW, leftX, cy).r, 0) << "nothing left where it started";

  mover.SetActive(false);
  px = frame();
  EXPECT_EQ(PixelAt(px, kW, rightX, cy).r, 0) << "switched off";
  GameObject& late = unlitBox({-1.2f, 0, 5}, Color(1, 0, 0));
  px = frame();
  EXPECT_GT(PixelAt(px, kW, leftX, cy).r, 200) << "switched on later";
  late.SetActive(false);
  px = frame();
  EXPECT_EQ(PixelAt(px, kW, leftX, cy).r, 0) << "and off again";
  EXPECT_GT(PixelAt(px, kW, kW / 2, steadyY).g, 200);
  EXPECT_EQ(rs.stats().staticBatches, 1);
}

// Occluders leave out what lies wholly behind them and nothing else: a box peeking past a
// wall's edge, one in front, one behind a wall the camera does not draw, and anything seen
// from inside an occluder's box are drawn; two walls meeting at an edge hide what is behind
// the seam.
TEST_F(Headless, OccludersHideOnlyWhatIsWhollyBehindThem) {
  struct Wall {
    Vector3 pos, size;
  };
  struct Case {
    const char* what;
    std::vector<Wall> walls;
    Vector3 target;
    bool hidden;
    bool wallsOnHiddenLayer = false;
  };
  const Wall wall{{0, 0, 10}, {8, 8, 0.5f}};
  const Case cases[] = {
      {"behind", {wall}, {0, 0, 20}, true},
      {"peeking past the edge", {wall}, {7.9f, 0, 20}, false},
      {"in front", {wall}, {0, 0, 5}, false},
      {"behind a wall the camera does not draw", {wall}, {0, 0, 20}, false, true},
      {"seen from inside the box", {{{0, 0, 0}, {30, 30, 30}}}, {0, 0, 10}, false},
      {"behind the seam of two walls", {{{-2, 0, 10}, {4, 8, 0.5f}}, {{2, 0, 10}, {4, 8, 0.5f}}}, {0, 0, 20}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
    Camera& cam = AddCamera(w, Color(0, 0, 1));
    if (c.wallsOnHiddenLayer) cam.cullingMask &= ~(1u << 9);
    for (const Wall& wl : c.walls) {
      GameObject& go = AddBox(w, wl.pos, {}, Color(0, 1, 0), true);
      go.transform().setLocalScale(wl.size);
      go.AddComponent<Occluder>();  // a unit box, scaled with its object
      if (c.wallsOnHiddenLayer) go.setLayer(9);
    }
    AddBox(w, c.target, {}, Color(1, 0, 0), false);
    w.Step(1.0 / 60);
    EXPECT_EQ(rs.stats().occluded, c.hidden ? 1 : 0);
    if (!c.hidden && c.target.x == 0 && c.target.z < 10) {
      EXPECT_GT(PixelAt(Screenshot::ReadPixels(kW, kH), kW, kW / 2, kH / 2).r, 10) << "drawn";
    }
  }
}

// A static batch draws only its parts in view: of two boxes in one cell, the one off screen
// is left out, and turning to it shows it (its own triangles, not its neighbour's). Within a
// part that shows, members out of view are left out too.
TEST_F(Headless, BatchPartsOutOfViewAreLeftOut) {
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  Camera& cam = AddCamera(w, Color(0, 0, 1));
  auto unlitBox = [&](Vector3 pos, Color c) {
    GameObject& go = AddBox(w, pos, {}, c, true);
    go.GetComponent<MeshRenderer>()->material->unlit = true;
  };
  unlitBox({1, 1, 10}, Color(1, 0, 0));
  unlitBox({55, 1, 5}, Color(0, 1, 0));
  w.Step(1.0 / 60);
  EXPECT_EQ(rs.stats().staticBatches, 1);
  EXPECT_EQ(rs.stats().triangles + rs.stats().facingAway, 12) << "one box of the two";
  Rgb ahead = PixelAt(Screenshot::ReadPixels(kW, kH), kW, kW / 2 + 9, kH / 2 - 9);
  EXPECT_GT(ahead.r, 200);
  cam.transform().LookAt({55, 1, 5});
  w.Step(1.0 / 60);
  Rgb turned = PixelAt(Screenshot::ReadPixels(kW, kH), kW, kW / 2, kH / 2);
  EXPECT_GT(turned.g, 200);
  EXPECT_EQ(turned.r, 0);

  World w2;
  RenderSystem& rs2 = w2.AddSystem(std::make_unique<RenderSystem>());
  AddCamera(w2, Color(0, 0, 1));
  for (Vector3 at : {Vector3{1, 1, 10}, Vector3{8, 1, 2}}) {  // one part; the second far off to the side
    GameObject& go = AddBox(w2, at, {}, Color(1, 0, 0), true);
    go.GetComponent<MeshRenderer>()->material->unlit = true;
  }
  w2.Step(1.0 / 60);
  const RenderSystem::Stats& st = rs2.stats();
  EXPECT_EQ(st.staticBatches, 1);
  EXPECT_EQ(st.triangles + st.facingAway + st.piecesLeftOut, 24) << "each triangle drawn or left out once";
  EXPECT_GT(st.piecesLeftOut, 0);
  EXPECT_LE(st.triangles, 12) << "of the box in view only";
  EXPECT_GT(PixelAt(Screenshot::ReadPixels(kW, kH), kW, kW / 2 + 9, kH / 2 - 9).r, 200);
}

// Layer cull distances hide far objects on that layer only; behind the camera is never drawn.
TEST_F(Headless, CullDistancesAndFrustum) {
  struct Case {
    const char* what;
    Vector3 pos;
    int layer;
    bool visible;
  };
  const Case cases[] = {
      {"near on culled layer", {0, 0, 20}, 13, true},
      {"far on culled layer", {0, 0, 80}, 13, false},
      {"far on other layer", {0, 0, 80}, 0, true},
      {"behind the camera", {0, 0, -20}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
    Camera& cam = AddCamera(w, Color(0, 0, 1));
    cam.layerCullDistances[13] = 50;
    auto& box = AddBox(w, c.pos, {}, Color(1, 0, 0), false);
    box.setLayer(c.layer);
    box.transform().setLocalScale({8, 8, 8});
    w.Step(1.0 / 60);
    EXPECT_EQ(rs.stats().drawCalls, c.visible ? 1 : 0);
  }
}

TEST(CameraMaths, RaysAndScreenPoints) {
  World w;
  auto& go = w.CreateGameObject("Cam");
  go.transform().setPosition({3, 2, -5});
  go.transform().setEulerAngles({15, 40, 0});
  auto& cam = go.AddComponent<Camera>();
  cam.fieldOfView = 50;

  Ray centre = cam.ScreenPointToRay(Vector2{Screen::width() / 2.0f, Screen::height() / 2.0f});
  Vector3 fwd = go.transform().forward();
  EXPECT_NEAR(Vector3::Dot(centre.direction, fwd), 1.0f, 1e-5f);
  Ray vp = cam.ViewportPointToRay(Vector2{0.5f, 0.5f});
  EXPECT_NEAR(Vector3::Distance(vp.direction, centre.direction), 0.0f, 1e-5f);

  // Points in front project to the screen and their ray passes back through them, also with
  // the picture shifted off centre.
  for (Vector2 shift : {Vector2{0, 0}, Vector2{0.2f, -0.15f}}) {
    SCOPED_TRACE(shift.x);
    cam.lensShift = shift;
    for (Vector3 p : {Vector3{3, 2, 10}, Vector3{8, 0, 4}, Vector3{0, 5, 12}}) {
      Vector3 world = go.transform().TransformPoint(p - Vector3{3, 2, -5});
      Vector3 s = cam.WorldToScreenPoint(world);
      ASSERT_GT(s.z, 0);
      Ray r = cam.ScreenPointToRay(s);
      Vector3 toPoint = world - r.origin;
      Vector3 offRay = toPoint - r.direction * Vector3::Dot(toPoint, r.direction);
      EXPECT_LT(offRay.magnitude(), 1e-3f * toPoint.magnitude());
      EXPECT_LT(Vector3::Distance(cam.ScreenToWorldPoint(s), world), 1e-3f * toPoint.magnitude());
    }
    // What the camera looks at lands at the centre moved by the shift.
    Vector3 ahead = cam.WorldToViewportPoint(go.transform().position() + fwd * 10);
    EXPECT_NEAR(ahead.x, 0.5f + shift.x, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f + shift.y, 1e-4f);
  }
  cam.lensShift = {};
  // A point up and to the right of centre lands up and right on screen.
  Vector3 ur = cam.WorldToScreenPoint(go.transform().TransformPoint({1, 1, 10}));
  EXPECT_GT(ur.x, Screen::width() / 2.0f);
  EXPECT_GT(ur.y, Screen::height() / 2.0f);
}

TEST(CameraMaths, MainPrefersTaggedCamera) {
  World w;
  auto& a = w.CreateGameObject("A").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &a);
  auto& bGo = w.CreateGameObject("B");
  bGo.setTag("MainCamera");
  auto& b = bGo.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &b);
  b.setEnabled(false);
  EXPECT_EQ(Camera::main(), &a);
}

// Every primitive's triangles face the way its normals point (what culling relies on).
TEST(MeshPrimitives, WindingMatchesNormals) {
  std::pair<const char*, std::shared_ptr<Mesh>> meshes[] = {
      {"box", Mesh::Box({1, 2, 3})}, {"cylinder", Mesh::Cylinder()}, {"sphere", Mesh::Sphere()},
      {"plane", Mesh::Plane()},      {"quad", Mesh::Quad()}};
  for (auto& [name, m] : meshes) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(m->Valid());
    for (size_t i = 0; i < m->triangles.size(); i += 3) {
      uint32_t a = m->triangles[i], b = m->triangles[i + 1], c = m->triangles[i + 2];
      Vector3 n = Vector3::Cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
      if (n.sqrMagnitude() < 1e-12f) continue;  // sphere poles
      EXPECT_GT(Vector3::Dot(n, m->normals[a] + m->normals[b] + m->normals[c]), 0) << "triangle " << i / 3;
    }
  }
  Mesh bad;
  bad.Rebuild({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
  EXPECT_FALSE(bad.Valid());
}

// Emission follows game time: rate x seconds, nothing while paused, lifetimes end particles,
// Stop halts emission, and re-activating the object restarts the effect.
TEST(Particles, EmissionFollowsGameTime) {
  World w;
  ParticleSystem* ps;
  {
    BuildScope b(w);
    auto& go = w.CreateGameObject("Dust");
    ps = &go.AddComponent<ParticleSystem>();
    ps->emissionRate = 20;
    ps->startLifetime = 10;
    ps->maxParticles = 1000;
  }
  EXPECT_TRUE(ps->isPlaying());
  for (int i = 0; i < 50; ++i) w.Step(0.02);  // 1 s
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  Time::setTimeScale(0);
  for (int i = 0; i < 50; ++i) w.Step(0.02);
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  Time::setTimeScale(1);
  ps->Stop();
  for (int i = 0; i < 50; ++i) w.Step(0.02);
  EXPECT_NEAR(ps->particleCount(), 20, 1);
  EXPECT_FALSE(ps->isPlaying());
  ps->Simulate(10.0f);
  EXPECT_EQ(ps->particleCount(), 0);

  ps->gameObject().SetActive(false);
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  ps->maxParticles = 5;
  for (int i = 0; i < 50; ++i) w.Step(0.02);
  EXPECT_EQ(ps->particleCount(), 5);

  ParticleSystem& once = w.CreateGameObject("Once").AddComponent<ParticleSystem>();
  once.loop = false;
  once.duration = 0.5f;
  once.startLifetime = 0.2f;
  once.emissionRate = 10;
  for (int i = 0; i < 100; ++i) w.Step(0.02);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.particleCount(), 0);
}

// Pooled bursts: EmitAt throws particles from anywhere without moving the system; a full pool
// drops new ones, or, recycling, gives the newest burst the places of the oldest particles.
TEST(Particles, PooledBurstsStayWithinTheCapAndRecycleTheOldest) {
  World w;
  ParticleSystem& ps = w.CreateGameObject("Pool").AddComponent<ParticleSystem>();
  ps.enableEmission = false;
  ps.startSpeed = 0;
  ps.startLifetime = 10;
  ps.maxParticles = 10;
  const Vector3 a{5, 1, 0}, b{-5, 2, 3};
  auto countAt = [&](Vector3 at) {
    return std::count_if(ps.particles().begin(), ps.particles().end(),
                         [&](const Particle& p) { return Vector3::Distance(p.position, at) < 1e-4f; });
  };
  for (bool recycle : {false, true}) {
    SCOPED_TRACE(recycle ? "recycling" : "dropping");
    ps.Clear();
    ps.recycleOldest = recycle;
    ps.EmitAt(a, Vector3::up(), 8);
    ps.Simulate(0.5f);
    ps.EmitAt(b, Vector3::up(), 8);
    EXPECT_EQ(ps.particleCount(), 10);
    EXPECT_EQ(countAt(b), recycle ? 8 : 2);
    EXPECT_EQ(countAt(a), recycle ? 2 : 8);
    EXPECT_EQ(ps.transform().position(), Vector3{}) << "a burst elsewhere leaves the system where it is";
  }
}

// Debris thrown every way never sinks below the floor and comes to rest on it.
TEST(Particles, DebrisBouncesOnTheFloorAndSettles) {
  World w;
  ParticleSystem& ps = w.CreateGameObject("Debris").AddComponent<ParticleSystem>();
  ps.enableEmission = false;
  ps.solid = true;
  ps.spinSpeed = 720;
  ps.startSpeed = 6;
  ps.shapeAngle = 180;
  ps.startLifetime = 30;
  ps.gravityModifier = 1;
  ps.collideWithFloor = true;
  ps.floorY = 0.5f;
  ps.EmitAt({0, 1, 0}, Vector3::up(), 40);
  float lowest = 1;
  for (int i = 0; i < 300; ++i) {
    ps.Simulate(0.02f);
    for (const Particle& p : ps.particles()) lowest = std::min(lowest, p.position.y);
  }
  EXPECT_GE(lowest, 0.5f);
  for (const Particle& p : ps.particles()) {
    EXPECT_NEAR(p.position.y, 0.5f, 1e-4f);
    EXPECT_EQ(p.velocity, Vector3{});
    EXPECT_EQ(p.spinSpeed, 0.0f);
  }
}

// A particle's alpha over its life: fading in over fadeIn, flat, fading out from fadeOutFrom;
// without either it fades over the whole life, as effects always did.
TEST(Particles, AlphaRisesHoldsAndFallsOverALife) {
  struct Case {
    float fadeIn, fadeOutFrom, t, alpha;
  };
  const Case cases[] = {
      {0, 0, 0.25f, 0.75f}, {0, 0, 0.5f, 0.5f},     {0.2f, 0.6f, 0.1f, 0.5f},
      {0.2f, 0.6f, 0.4f, 1}, {0.2f, 0.6f, 0.8f, 0.5f}, {0.2f, 0.6f, 0.95f, 0.125f},
  };
  World w;
  ParticleSystem& ps = w.CreateGameObject("Puff").AddComponent<ParticleSystem>();
  ps.enableEmission = false;
  ps.startSpeed = 0;
  ps.startLifetime = 1;
  ps.startColor = Color(1, 1, 1, 0.8f);
  const Vector3 camPos{0, 0, -100};  // far: the near fade plays no part
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.fadeIn << " out from " << c.fadeOutFrom << " at " << c.t);
    ps.Clear();
    ps.fadeIn = c.fadeIn;
    ps.fadeOutFrom = c.fadeOutFrom;
    ps.Emit(1);
    ps.Simulate(c.t);
    ASSERT_EQ(ps.particleCount(), 1);
    const ParticleQuad q = ps.Quad(ps.particles()[0], Vector3::right(), Vector3::up(), camPos);
    EXPECT_NEAR(q.color.a, 0.8f * c.alpha, 1e-4f);
  }
}

// As drawn: a spark is a streak along its motion across the view, a puff round the camera is
// not drawn (it would cover the screen), a chunk keeps its size as it tumbles.
TEST(Particles, QuadsStreakSparksAndHidePuffsAtTheCamera) {
  World w;
  ParticleSystem& ps = w.CreateGameObject("Fx").AddComponent<ParticleSystem>();
  ps.enableEmission = false;
  ps.startLifetime = 10;
  ps.startSize = 0.1f;
  ps.endSizeFactor = 1;
  ps.shapeAngle = 0;
  ps.startSpeed = 20;
  ps.stretch = 0.05f;
  const Vector3 right = Vector3::right(), up = Vector3::up(), camPos{0, 0, -10};
  ps.EmitAt({0, 0, 0}, Vector3::right(), 1);
  ParticleQuad q = ps.Quad(ps.particles()[0], right, up, camPos);
  const float length = Vector3::Distance(q.corners[0], q.corners[1]);
  const float width = Vector3::Distance(q.corners[1], q.corners[2]);
  EXPECT_NEAR(length, 0.1f + 20 * 0.05f, 1e-3f) << "as long as its travel over the stretch time";
  EXPECT_NEAR(width, 0.1f, 1e-3f);
  EXPECT_NEAR(std::abs(Vector3::Dot((q.corners[1] - q.corners[0]).normalized(), Vector3::right())), 1, 1e-3f);

  ps.Clear();
  ps.stretch = 0;
  ps.startSpeed = 0;
  ps.startSize = 2;
  ps.EmitAt({0, 0, 0}, Vector3::up(), 1);
  EXPECT_EQ(ps.Quad(ps.particles()[0], right, up, {0, 0, 0.5f}).color.a, 0.0f) << "camera inside the puff";
  EXPECT_GT(ps.Quad(ps.particles()[0], right, up, camPos).color.a, 0.5f);

  ps.Clear();
  ps.solid = true;
  ps.spinSpeed = 500;
  ps.EmitAt({0, 0, 0}, Vector3::up(), 1);
  ps.Simulate(0.3f);
  q = ps.Quad(ps.particles()[0], right, up, camPos);
  EXPECT_EQ(q.solid, 1.0f);
  EXPECT_NEAR(Vector3::Distance(q.corners[0], q.corners[1]), 2, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(q.corners[0], q.corners[2]), 2 * std::sqrt(2.0f), 1e-3f);
}

// Overlays run after the 3D view in the order added; one whose owner is gone is dropped,
// and a removed one no longer runs.
TEST_F(Headless, OverlaysRunInOrderWhileOwnerLives) {
  World w;
  RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
  AddCamera(w, Color(0, 0, 1));
  auto& owner = w.CreateGameObject("Canvas");
  std::vector<std::string> calls;
  rs.AddOverlay(Ref<Object>(&owner), [&](int width, int height) {
    calls.push_back("ui " + std::to_string(width) + "x" + std::to_string(height));
  });
  int ad = rs.AddOverlay(nullptr, [&](int, int) { calls.push_back("ad"); });
  w.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"ui 320x180", "ad"}));
  calls.clear();
  w.Destroy(owner);
  w.Step(1.0 / 60);  // destroyed at the end of this frame, before it renders
  EXPECT_EQ(calls, (std::vector<std::string>{"ad"}));
  calls.clear();
  rs.RemoveOverlay(ad);
  w.Step(1.0 / 60);
  EXPECT_TRUE(calls.empty());
}

// Bad images give a clear error and no texture; good pixels make one.
TEST(Textures, BadInputIsRefusedClearly) {
  std::string err;
  EXPECT_EQ(Texture::FromFile("/nonexistent/skin.png", &err), nullptr);
  EXPECT_NE(err.find("/nonexistent/skin.png"), std::string::npos);
  std::string notImage = (std::filesystem::temp_directory_path() / "kestrel_not_an_image.png").string();
  { std::FILE* f = std::fopen(notImage.c_str(), "w"); std::fputs("hello", f); std::fclose(f); }
  err.clear();
  EXPECT_EQ(Texture::FromFile(notImage, &err), nullptr);
  EXPECT_FALSE(err.empty());
  std::remove(notImage.c_str());
  EXPECT_EQ(Texture::FromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
  auto ok = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->width(), 2);
}
