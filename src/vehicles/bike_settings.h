#pragma once
// Plain setting records of the bike model, shared by AIControl and BikeControl.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/field_registry.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace kestrel {

class WheelCollider;
class AudioSource;

// Input source of a bike controller.
enum class ControlMode { simple = 1, touch = 2 };

template <>
struct EnumNames<ControlMode> {
  static constexpr std::array values{std::pair{ControlMode::simple, "simple"},
                                     std::pair{ControlMode::touch, "touch"}};
};

struct ConnectWheel {
  Ref<Transform> wheelFront, wheelBack;  // visible wheels, spun by the controller
  Ref<Transform> AxleFront, AxleBack;    // moved up and down as visual suspension
  Ref<Transform> steerFront;             // optional: turns the front wheel with the handlebar
};

struct WheelSetting {
  float Radius = 0.3f;     // metres
  float Weight = 1000;     // wheel mass, kg (sets the wheel's inertia only)
  float Distance = 0.2f;   // suspension travel, metres; also the visual axle travel
};

struct BikeWheels {
  ConnectWheel wheels;
  WheelSetting setting;
};

// One ground surface kind under a wheel, matched by the collider's tag.
struct HitGround {
  std::string tag = "street";
  bool grounded = false;  // the surface raises dust whenever the bike rolls (dirt)
  Color brakeColor = Color::white();
  AudioClipPtr brakeSound;   // skid, while braking or sliding
  AudioClipPtr groundSound;  // rolling
};

// The bike's engine layers and effects; any may be absent (that sound is skipped).
struct BikeSounds {
  Ref<AudioSource> IdleEngine, LowEngine, HighEngine, lowCrash, nitro, switchGear;
};

struct BikeSetting {
  bool showNormalGizmos = false;
  std::vector<HitGround> hitGround;
  Ref<Transform> bikerMan;                    // read by the bike camera
  std::vector<Ref<Transform>> cameraSwitchView;  // viewpoints, read by the bike camera
  Ref<Transform> MainBody;   // visible body that leans and lifts
  Ref<Transform> bikeSteer;  // handlebar, optional
  float maxWheelie = 40;     // degrees
  float speedWheelie = 30;
  float slipBrake = 3;
  float springs = 35000;     // N/m
  float dampers = 4000;      // N s/m
  float bikePower = 120;
  float shiftPower = 150;
  float brakePower = 8000;   // N m
  Vector3 shiftCentre{0, -0.6f, 0};  // centre of mass
  float maxSteerAngle = 30;  // degrees
  float maxTurn = 1.5f;
  float shiftDownRPM = 1500;
  float shiftUpRPM = 4000;
  float idleRPM = 700;
  float stiffness = 1;
  bool automaticGear = true;
  std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};  // index 0 is reverse
  float LimitBackwardSpeed = 60;   // speed value (|v| x 2.7)
  float LimitForwardSpeed = 220;
};

// One wheel as the controller drives it, built at creation.
struct WheelComponent {
  Ref<Transform> wheel;  // visible wheel
  Ref<Transform> axle;
  Ref<WheelCollider> collider;  // on the wheel physics node created for it
  Vector3 startPos;      // axle local position at creation
  float rotation = 0;    // accumulated visual spin, degrees
  float maxSteer = 0;    // degrees
  bool drive = false;
  float pos_y = 0;       // local height of the wheel physics node at creation
};

}  // namespace kestrel
