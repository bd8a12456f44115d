/*
 * Steps the world by hand: a touch is fed in and one frame run before the helper returns, so a
 * test can check the effect on its next line. Elements go under the canvas unless given another
 * parent.
 */
#pragma once
// A world with a 1280x720 screen canvas and helpers to place elements and touch them.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input_feed.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace kestrel::test {

class UiFixture : public ::testing::Test {
 protected:
  // An override must call this before making elements, since canvasObject is null until then.
  void SetUp() override {
    Screen::SetSize(1280, 720);
    EventSystem::Ensure(world);
    canvasObject = &world.CreateGameObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>();
  }
  void TearDown() override {
    // Input and screen size are static and outlive the world, so they are reset for the next test.
    InputFeed::Clear();
    Screen::SetSize(1280, 720);
  }

  // An element with an Image, anchored at `anchor` with the same pivot.
  GameObject& Element(const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
    GameObject& go = world.CreateGameObject(name, parent ? parent : &canvasObject->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    // With pivot and anchor equal, pos is the offset between matching corners: anchor {1, 1} with
    // {-20, -20} insets the top right corner by 20.
    rt.pivot = anchor;
    rt.sizeDelta = size;
    rt.setAnchoredPosition(pos);
    go.AddComponent<Image>();
    return go;
  }
  Button& MakeButton(const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    return Element(name, anchor, pos, size).AddComponent<Button>();
  }

  void Frame() { world.Step(1.0 / 60); }
  void Touch(int id, TouchPhase phase, Vector2 p) {
    InputFeed::Touch(id, phase, p.x, p.y);
    Frame();
  }
  void Tap(int id, Vector2 p) {
    Touch(id, TouchPhase::Began, p);
    Touch(id, TouchPhase::Ended, p);
  }

  World world;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

// Counts a button's events; the counters die with this component.
class EventCounter : public Component {
  KESTREL_COMPONENT(EventCounter)
 public:
  int clicks = 0, presses = 0, releases = 0;
  void Watch(Button& b) {
    // Passing *this as owner drops the listener with the component, so the captured pointer is not
    // used after its destruction.
    b.onClick.AddListener(*this, [this] { ++clicks; });
    b.onPress.AddListener(*this, [this] { ++presses; });
    b.onRelease.AddListener(*this, [this] { ++releases; });
  }
};

}  // namespace kestrel::test
