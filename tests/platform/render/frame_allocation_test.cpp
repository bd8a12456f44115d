// A settled frame allocates nothing in the renderer: culling, batching the moving parts, the
// lamp passes, the blended pass and the overlays reuse what the frames before them made.
// Counts C++ allocations (the GL driver's own go through malloc and are not counted).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/app/offscreen_context.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/point_light.h"
#include "platform/render/render_system.h"

#if !defined(__SANITIZE_ADDRESS__)
namespace {
// Replaces the global operator new with one that bumps this counter, so the test can read it
// before and after a run of drawn frames and take the difference as what they allocated. The
// counter is process-wide, so allocations by other threads or by the test's own code inside that
// window count too.
std::atomic<long> g_allocations{0};
}
// malloc(0) may return null, which would pass for exhaustion here, so a zero-byte request asks for
// one byte.
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both the plain and the sized form must
// hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace kestrel;

TEST(FrameAllocations, ASettledFrameAllocatesNothingInTheRenderer) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer owns operator new";
#else
  OffscreenContext ctx;
  if (!ctx.Create(320, 180)) GTEST_SKIP() << "no offscreen GL context here: " << ctx.error();
  {
    World w;
    RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
    auto& cam = w.CreateGameObject("Camera").AddComponent<Camera>();
    cam.gameObject().setTag("MainCamera");
    w.CreateGameObject("Sun").AddComponent<Light>().transform().setEulerAngles({50, 30, 0});
    auto box = [&](Vector3 pos, bool isStatic, bool transparent) -> GameObject& {
      auto& go = w.CreateGameObject("Box");
      go.transform().setPosition(pos);
      auto& r = go.AddComponent<MeshRenderer>();
      r.mesh = Mesh::Box();
      r.material = Material::Create(Color(0.6f, 0.6f, 0.6f, transparent ? 0.5f : 1));
      r.material->transparent = transparent;
      r.isStatic = isStatic;
      return go;
    };
    box({0, -1, 6}, true, false).transform().setLocalScale({10, 1, 10});
    GameObject& mover = box({0, 0, 5}, false, false);
    box({1, 0, 4}, false, true);
    auto& lamp = w.CreateGameObject("Lamp");
    lamp.transform().setPosition({0, 0.5f, 4});
    // Range 3 takes in the floor, whose top at y = -0.5 is one unit below the lamp.
    lamp.AddComponent<PointLight>().range = 3;
    int overlayCalls = 0;
    rs.AddOverlay({}, [&](int, int) { ++overlayCalls; });
    auto frame = [&](int i) {
      // x cycles through 0 to 0.4, so the box has moved in every frame, also when i goes from 4 to
      // 5.
      mover.transform().setPosition({0.1f * static_cast<float>(i % 5), 0, 5});
      // Drawing directly instead of stepping the world keeps the world's own update work out of
      // the count.
      rs.DrawFrame(w, 320, 180);
    };
    for (int i = 0; i < 3; ++i) frame(i);
    const long before = g_allocations.load();
    for (int i = 3; i < 13; ++i) frame(i);
    EXPECT_EQ(g_allocations.load() - before, 0) << "allocations in ten settled frames";
    // 3 warm-up frames plus 10 counted ones.
    EXPECT_EQ(overlayCalls, 13);
    EXPECT_GE(rs.stats().drawCalls, 4) << "the batch, the moving box, the lamp pass and the blended box were drawn";
  }
  // The screen size is static and outlives this test, so later tests need it put back.
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
#endif
}
