#include "level/countdown_ring.h"

#include <cmath>
#include <string>

#include "level/game_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kestrel {

int CountdownRing::SecondsLeft(float fill, float seconds) {
  // A hair under a whole number still shows it: the fill loses a little to float steps.
  return static_cast<int>(std::ceil(Mathf::Clamp01(fill) * seconds - 1e-3f));
}

void CountdownRing::Refresh() {
  Image* ring = GetComponent<Image>();
  if (!ring) return;
  const float fill = Mathf::Clamp01(ring->fillAmount);
  const float t = endShare > 0 ? Mathf::Clamp01(1 - fill / endShare) : 0;
  ring->color = Color::Lerp(fullColor, endColor, t);
  // The offer's length is the game manager's; without one there is no count to show.
  const GameManager* gm = GameManager::_instance.get();
  GameObject* label = secondsText.get();
  Text* text = label ? label->GetComponent<Text>() : nullptr;
  if (!gm || !text) return;
  text->text = std::to_string(SecondsLeft(fill, gm->preLfTime));
  text->color = ring->color;
}

void CountdownRing::Reflect(Reflector<CountdownRing>& r) {
  r.Field("secondsText", &CountdownRing::secondsText)
      .Field("fullColor", &CountdownRing::fullColor)
      .Field("endColor", &CountdownRing::endColor)
      .Field("endShare", &CountdownRing::endShare)
      .Method("Refresh", &CountdownRing::Refresh);
}

KESTREL_REGISTER(CountdownRing)

}  // namespace kestrel
