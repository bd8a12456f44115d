// Rides the chosen bike out of the start container of the real game scene through the driver:
// the door opened by its operation, the phone tilted, time advanced. The bike must ride off at
// a road speed on the ground, turn towards the tilt, and the follow camera must stay with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "driven_game.h"

namespace fs = std::filesystem;
using driven::Game;
using driven::Json;

namespace {

constexpr const char* kBike = "/PlayerBikes/Bike_0";
constexpr const char* kCamera = "/Cameras/Pivot/Main Camera";
constexpr const char* kBrake = "/Canvas/HUD/BrakeButton";
constexpr const char* kBack = "/Canvas/HUD/ReverseButton";

struct Pose {
  double x, y, z, yaw, speed;
};

Pose Read(Game& g) {
  const Json p = g.Get(kBike, "Transform", "position");
  return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>(),
          g.Get(kBike, "Transform", "eulerAngles")[1].get<double>(), g.Get(kBike, "BikeControl", "speed").get<double>()};
}

double Distance(const Json& a, const Pose& b) {
  const double dx = a[0].get<double>() - b.x, dy = a[1].get<double>() - b.y, dz = a[2].get<double>() - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(InGameRiding, BikeRidesOutTurnsUnderTiltAndTheCameraFollows) {
  const char* b = std::getenv("KESTREL_BINARY");
  if (!b || !fs::exists(b)) GTEST_SKIP() << "KESTREL_BINARY not set";
  const fs::path dir = fs::temp_directory_path() / ("kestrel_riding_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The fixture levels: level 1 there starts on an open road, whatever the game's own first
  // levels look like.
  setenv("KESTREL_LEVELS", (fs::path(KESTREL_SOURCE_ASSETS).parent_path() / "tests" / "fixtures" / "levels").c_str(), 1);
  {
    Game g(b, dir.string());
    unsetenv("KESTREL_LEVELS");  // the game started above has it
    ASSERT_TRUE(g.started());
    g.StartLevel();
    g.Call("/Levels/Level_1/StartPoint_Container", "ContainerDoors", "OpenDoors");
    const Pose start = Read(g);

    // Upright phone: straight out of the container down the road.
    g.Send({{"cmd", "tilt"}, {"x", 0}, {"y", -1}, {"z", 0}});
    double top = 0;
    for (int i = 0; i < 10; ++i) {
      g.Advance(0.2);
      const Pose p = Read(g);
      top = std::max(top, p.speed);
      EXPECT_GT(p.y, start.y - 1.2) << "sank through the ground at step " << i;
      EXPECT_LT(p.y, start.y + 0.8) << "left the ground at step " << i;
      EXPECT_LT(Distance(g.Get(kCamera, "Transform", "position"), p), 12) << "camera lost the bike at step " << i;
    }
    const Pose straight = Read(g);
    EXPECT_GT(straight.z - start.z, 8) << "the bike did not ride forward";
    EXPECT_LT(std::fabs(straight.x - start.x), 2) << "the bike drifted sideways without tilt";
    EXPECT_GT(top, 10);
    EXPECT_LT(top, 200) << "speed runs away";

    // Phone tilted right: the bike turns right (yaw grows) and keeps a road speed.
    g.Send({{"cmd", "tilt"}, {"x", 0.4}, {"y", -0.9}, {"z", 0}});
    g.Advance(1.2);
    const Pose turned = Read(g);
    const double yaw = std::fmod(turned.yaw - straight.yaw + 540, 360) - 180;
    EXPECT_GT(yaw, 10) << "no turn under tilt";
    EXPECT_GT(turned.x, straight.x);
    EXPECT_LT(turned.speed, 200);
    EXPECT_GT(turned.y, start.y - 1.2);
    EXPECT_LT(turned.y, start.y + 0.8);
    EXPECT_LT(Distance(g.Get(kCamera, "Transform", "position"), turned), 12);

    // Brake to a stop, then hold BACK: the bike backs up, against its heading.
    g.Send({{"cmd", "tilt"}, {"x", 0}, {"y", -1}, {"z", 0}});
    g.Send({{"cmd", "press"}, {"path", kBrake}});
    g.Advance(4);
    g.Send({{"cmd", "release"}, {"path", kBrake}});
    const Pose stopped = Read(g);
    EXPECT_LT(stopped.speed, 15) << "the brake slows the bike down";
    g.Send({{"cmd", "press"}, {"path", kBack}});
    g.Advance(2.5);
    const Pose backed = Read(g);
    g.Send({{"cmd", "release"}, {"path", kBack}});
    const double rad = stopped.yaw * 3.14159265 / 180;
    const double along = (backed.x - stopped.x) * std::sin(rad) + (backed.z - stopped.z) * std::cos(rad);
    EXPECT_LT(along, -1) << "held, BACK moves the bike backwards";
  }
  fs::remove_all(dir);
}

}  // namespace
