/*
 * Builds the vehicle sample, drives its bike for 200 fixed steps and reads the rendered frame back
 * as RGBA bytes. The renderer must report no error and the frame must hold enough different
 * colours; the picture is kept even when the colour check fails. Without an offscreen GL context
 * the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/app/offscreen_context.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "scenes/vehicle_sample_scene.h"
#include "vehicles/bike_control.h"
#include "support/screenshot.h"

using namespace kestrel;

// Renders the sample after a few seconds of riding and keeps the picture
// ($KESTREL_SCREENSHOT_DIR or the temp folder, kestrel_vehicle_sample.png).
TEST(VehicleSample, RendersTheRideFromTheChaseCamera) {
  constexpr int kW = 640, kH = 360;
  kestrel::testing::OffscreenShot shot(kW, kH);
  if (!shot.ok()) GTEST_SKIP() << "no offscreen GL context here: " << shot.error();
  {
    World w;
    RenderSystem& rs = w.AddSystem(std::make_unique<RenderSystem>());
    VehicleSample s = BuildVehicleSample(w, 5, 2);
    s.camera->setTag("MainCamera");
    auto* bike = s.bike->GetComponent<BikeControl>();
    for (int i = 0; i < 200; ++i) {
      bike->accelFwd = 0.8f;
      // Straight on for steps 0 to 120, then turning for the last 79, about 1.6 s of the 4 s ride.
      bike->steerAmount = i > 120 ? 0.5f : 0.0f;
      w.Step(0.02);
    }
    ASSERT_EQ(rs.error(), "");
    const std::vector<uint8_t> px = shot.Read().rgba;
    ASSERT_EQ(px.size(), static_cast<size_t>(kW * kH * 4));
    std::set<uint32_t> colours;
    // Takes every 13th pixel; 640 is not a multiple of 13, so the samples shift columns from row
    // to row.
    for (size_t i = 0; i < px.size(); i += 4 * 13) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "a scene, not a blank frame";
    kestrel::testing::KeepScreenshot("kestrel_vehicle_sample.png");
    std::printf("screenshot: %s\n", kestrel::testing::ScreenshotPath("kestrel_vehicle_sample.png").c_str());
  }
}
