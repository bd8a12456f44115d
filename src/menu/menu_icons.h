#pragma once
// Small pictures the menu draws itself (white on transparent, tinted by the image colour,
// except the coin): the sound switch's speaker, with waves when sound is on and a cross when
// it is off; the coin; the padlock of locked levels; the loading spinner.
#include "platform/ui/sprite.h"

namespace kestrel {

Sprite SpeakerIcon(bool soundOn);
Sprite CoinIcon();
Sprite LockIcon();
Sprite SpinnerIcon();
// A five-pointed star (the rate page's stars).
Sprite StarIcon();
// A bold chevron pointing right or left with soft edges (previous / next, steering).
Sprite ChevronIcon(bool right);
// A fingertip between a left and a right chevron: drag sideways here.
Sprite DragIcon();

}  // namespace kestrel
