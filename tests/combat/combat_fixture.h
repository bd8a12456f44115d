#pragma once
// A small level for combat tests: a controller with its HUD bits, one active level with its
// objective, a main camera at (0, 1, 0) looking along +Z, and helpers that place targets,
// bodies and walls in front of it. Frames are 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/shootable_box.h"
#include "level/game_manager.h"
#include "progress/hand_over.h"
#include "level/level_data.h"
#include "level/widgets.h"
#include "platform/core/field_registry.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input_feed.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/store/saved_state.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace kestrel::test {

constexpr double kFrame = 1.0 / 60.0;

class CombatFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedState::Close();
    HandOver::Reset();  // nothing handed over from a menu
    Time::setTimeScale(1);
    Screen::SetSize(1280, 720);
    EventSystem::Ensure(world);
    BuildScope scope(world);
    GameObject& camObject = world.CreateGameObject("Main Camera");
    camObject.setTag("MainCamera");
    camObject.transform().setPosition({0, 1, 0});
    camera = &camObject.AddComponent<Camera>();

    canvasObject = &world.CreateGameObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    GameObject& health = UiElement("Health", {0, 1}, {100, -20}, {200, 20});
    auto& fill = *health.GetComponent<Image>();
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 1;
    GameObject& strip = UiElement("Strip", {0.5f, 0.5f}, {0, 0}, {600, 80});
    strip.SetActive(false);
    GameObject& message = world.CreateGameObject("Message", &strip.transform());
    message.AddComponent<RectTransform>();
    message.AddComponent<Text>();
    GameObject& counter = world.CreateGameObject("Counter", &canvasObject->transform());
    counter.AddComponent<RectTransform>();
    counter.AddComponent<Text>();
    GameObject& blood = UiElement("Blood", {0.5f, 0.5f}, {0, 0}, {100, 100});
    blood.SetActive(false);

    GameObject& levelObject = world.CreateGameObject("Level_1");
    levelObject.SetActive(false);
    level = &levelObject.AddComponent<LevelData>();
    level->timeToReach = 100;
    level->playerDamageAmount = 100;
    level->aiShootDelay = 3;

    GameObject& gmObject = world.CreateGameObject("GameManager");
    gm = &gmObject.AddComponent<GameManager>();
    gm->levelNumber = 2;  // level 1 brings the hints; their tests ask for them
    gm->levels = {&levelObject, &levelObject};  // levels 1 and 2 play the same fixture
    bike = &Body("Bike", {20, 1, 0}, {0.6f, 1.2f, 2});
    bike->setTag("Player");
    bike->SetActive(false);
    gm->playerBikes = {bike};
    gm->playerHealth = &health;
    gm->extraTextStrip = &strip;
    gm->extraText = &message;
    gm->remainingTargets = &counter;
    gm->bloodEffect = &blood;
  }
  void TearDown() override {
    InputFeed::Clear();
    Time::setTimeScale(1);
    SavedState::Close();
  }

  GameObject& UiElement(const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
    GameObject& go = world.CreateGameObject(name, parent ? parent : &canvasObject->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.sizeDelta = size;
    rt.setAnchoredPosition(pos);
    go.AddComponent<Image>();
    return go;
  }

  // A box body with a collider at `at`; kinematic ones stay put.
  GameObject& Body(const std::string& name, Vector3 at, Vector3 size = {2, 2, 2}, bool kinematic = true) {
    GameObject& go = world.CreateGameObject(name);
    go.transform().setPosition(at);
    go.AddComponent<BoxCollider>().setSize(size);
    auto& body = go.AddComponent<Rigidbody>();
    body.setUseGravity(false);
    body.setIsKinematic(kinematic);
    return go;
  }

  // A target of a kind ("car", "helicopter", "soldier" or "" for none) with a health bar.
  ShootableBox& Target(const std::string& kind, int health, Vector3 at = {0, 1, 10},
                       ShootableBox::VehicleBehaviour b = ShootableBox::VehicleBehaviour::ai);

  float Health() const { return widgets::GetFill(gm->playerHealth.get()).value_or(-1); }
  void SetHealth(float f) { widgets::SetFill(gm->playerHealth.get(), f); }

  void Frame() { world.Step(kFrame); }
  void Run(double seconds) {
    const int n = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs until `pred` holds (at most `limit` seconds); the game time it took.
  template <class P>
  double RunUntil(P pred, double limit = 10) {
    const double start = Time::time();
    while (!pred() && Time::time() - start < limit) Frame();
    return Time::time() - start;
  }
  int LogCount(const std::string& text) const {
    int n = 0;
    for (const LogLine& l : LogSink::Since(logMark)) n += l.text == text;
    return n;
  }
  void MarkLog() { logMark = LogSink::Count(); }

  World world;
  Camera* camera = nullptr;
  GameObject* canvasObject = nullptr;
  GameManager* gm = nullptr;
  LevelData* level = nullptr;
  GameObject* bike = nullptr;  // the player's, tagged "Player", at (20, 1, 0)
  size_t logMark = 0;
};

}  // namespace kestrel::test
