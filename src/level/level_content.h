#pragma once
// The level content files (assets/levels/level_NN.json): per level the start point, the
// start container, the targets with their kinds and health, the countdown, the enemy fire,
// the task text, the late police cars and the reward. Read at start; a bad file is refused
// whole with a message naming the file and the offending entry.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/content_error.h"
#include "platform/core/math.h"

namespace kestrel {

struct Pose {
  Vector3 position;
  Vector3 eulerAngles;  // degrees
};

struct TargetSpec {
  std::string name;
  std::string kind;       // "car", "police_car", "helicopter", "soldier"
  bool counted = true;    // behaviour "ai" counts for the objective, "traffic" does not
  float health = 100;
  bool late = false;      // joins the chase late (one of the late police cars)
  Pose pose;              // on the train: in the train's space
  std::string loop;       // cars: the waypoint loop it drives ("" = parked)
  bool twoWay = false;    // cars: drives its loop the other way round
  bool onTrain = false;   // soldiers: rides the train (a cop the train must not carry away)
  Vector3 offset{10, 10, 10};  // helicopters: where it hovers from the bike, metres on world axes
};

// A closed waypoint loop: explicit points, or `count` points on a circle.
struct LoopSpec {
  std::string name;
  std::vector<Vector3> points;
  Vector3 centre;
  float radius = 0;
  int count = 12;
};

struct TrainSpec {
  Pose pose;                         // the train runs along its own -Z from here
  int wagons = 3;
  float speed = 50;                  // metres per second
  Pose trigger;                      // the "TrainTrigger" at the end of its run
  Vector3 triggerSize{30, 10, 4};    // metres
};

struct PlaneSpec {
  Vector3 triggerPosition;           // the plane starts when the bike rides into this box
  Vector3 triggerSize{20, 10, 20};
  float speed = 40;                  // metres per second along the path
  std::vector<Vector3> points;       // the path's points ...
  std::vector<Vector3> handles;      // ... and their forward handles, relative to the point
};

// How a level looks: the time of day and weather (sky, fog, ambient and sun) and the colours
// of the ground, the roads and the buildings of the shared city.
struct LookSpec {
  Color sky = Color::Hex(0xb8cbe0);
  Color fogColor = Color::Hex(0xb8cbe0);
  float fogStart = 60;                   // metres
  float fogEnd = 320;
  Color ambient = Color::Hex(0x5a6270);
  Color sunColor = Color::Hex(0xfff4e0);
  float sunIntensity = 1;
  Vector3 sunRotation{50, -30, 0};       // degrees; the light shines along its forward axis
  Color ground = Color::Hex(0x6f8f55);
  Color road = Color::Hex(0x3b3f45);
  std::vector<Color> buildings{Color::Hex(0xc8b8a0), Color::Hex(0xa7b4c2), Color::Hex(0xd9c3a5),
                               Color::Hex(0x9aa59a), Color::Hex(0xbfa6a0)};
};

// A landmark filling one block of the city: `kind` from LandmarkKinds(), the block by its
// centre (x, z metres; block centres sit at 30 + 60k).
struct LandmarkSpec {
  std::string kind;
  float x = 30, z = 30;
};

// The level's own city: what kind of district fills the blocks, the seed that varies heights
// and lots, the landmarks, the world's edge and how many windows are lit.
struct CitySpec {
  std::string district = "downtown";  // one of Districts()
  int seed = 1;
  std::string edge = "wall";          // one of EdgeKinds()
  float litWindows = 0;               // share of windows lit, 0..1 (night levels)
  std::vector<LandmarkSpec> landmarks;
};

inline const std::vector<std::string>& Districts() {
  static const std::vector<std::string> names{"downtown", "oldtown", "suburb", "industrial", "docks", "airfield"};
  return names;
}
inline const std::vector<std::string>& EdgeKinds() {
  static const std::vector<std::string> names{"wall", "fence", "water", "hills"};
  return names;
}

// Block centres lie on this grid, from -kBlockReach to kBlockReach metres.
constexpr float kBlockReach = 330;

struct LevelSpec {
  int number = 0;                   // 1-based
  int reward = 0;                   // coins for completing it
  float timeToReach = 0;            // seconds on the countdown
  float playerDamageAmount = 0;     // enemy fire strength
  float aiShootDelay = 3;           // seconds between enemy bursts
  std::string task;                 // the task description
  int bike = 0;                     // the intended tier: bike shop index the level is made for
  int gun = 0;                      // and gun shop index
  Pose startPoint;
  Pose container;                   // the start container the bike waits in
  bool lateCarsEnabled = false;
  float firstCarEnableTime = 30;    // seconds before the late cars start to join
  std::vector<TargetSpec> targets;  // scene order; late cars among them
  std::vector<LoopSpec> loops;
  std::optional<TrainSpec> train;
  std::vector<PlaneSpec> planes;
  LookSpec look;
  CitySpec city;
  int countedTargets() const;
  // Every place the level puts something at ground level (start, container, targets, loops,
  // the train's run): the city keeps its buildings clear of them.
  std::vector<Vector3> KeyPoints() const;
};

inline const std::vector<std::string>& TargetKinds() {
  static const std::vector<std::string> kinds{"car", "police_car", "helicopter", "soldier"};
  return kinds;
}

// The level files' folder: $KESTREL_LEVELS when set, else $KESTREL_ASSETS/levels, else the
// source tree's.
std::string LevelsDir();

// One level from JSON text; `source` names it in error messages.
LevelSpec ParseLevel(const std::string& text, const std::string& source);
// Every level_NN.json of `dir`, in level order; numbers must run 1, 2, 3, ... without gaps.
std::vector<LevelSpec> LoadLevels(const std::string& dir);
// LoadLevels(LevelsDir()), read once per process.
const std::vector<LevelSpec>& GameLevels();

}  // namespace kestrel
