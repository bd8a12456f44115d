#pragma once
// The continue offer's round timer: a ring image whose radial fill the game manager empties,
// with the whole seconds left written in its middle. The ring turns from gold to red over its
// last part, so the end is felt before it comes.
#include "platform/core/field_registry.h"
#include "platform/core/math.h"

namespace kestrel {

class CountdownRing : public Component {
  KESTREL_COMPONENT(CountdownRing)
 public:
  Ref<GameObject> secondsText;  // label inside the ring
  Color fullColor = Color::Hex(0xf7c948);
  Color endColor = Color::Hex(0xe74c3c);
  // Share of the ring left when the colour has turned all the way.
  float endShare = 0.2f;

  void OnEnable() override { Refresh(); }
  // After the game manager has emptied the ring for this frame.
  void LateUpdate() override { Refresh(); }
  void Refresh();
  // Whole seconds shown for `fill` of a ring that lasts `seconds`: a second is shown until it
  // has fully run out, and an empty ring shows 0.
  static int SecondsLeft(float fill, float seconds);

  static void Reflect(Reflector<CountdownRing>& r);
};

}  // namespace kestrel
