#pragma once
// Easing curves: t in [0, 1] to progress, 0 at t = 0 and 1 at t = 1 (punch returns to 0).
// The order starts with easeInQuad so a default Ease is the first of the usual list.
#include <array>
#include <utility>

#include "platform/core/field_registry.h"

namespace kestrel {

enum class Ease {
  easeInQuad,
  easeOutQuad,
  easeInOutQuad,
  easeInCubic,
  easeOutCubic,
  easeInOutCubic,
  easeInSine,
  easeOutSine,
  easeInOutSine,
  easeInBack,
  easeOutBack,
  easeInOutBack,
  easeOutBounce,
  easeOutElastic,
  linear,
  spring,
  // A quick kick to 1 near t = 0.09 that rings out back to 0: the value ends where it began.
  punch,
};

float Evaluate(Ease e, float t);

template <>
struct EnumNames<Ease> {
  static constexpr std::array values{
      std::pair{Ease::easeInQuad, "easeInQuad"},       std::pair{Ease::easeOutQuad, "easeOutQuad"},
      std::pair{Ease::easeInOutQuad, "easeInOutQuad"}, std::pair{Ease::easeInCubic, "easeInCubic"},
      std::pair{Ease::easeOutCubic, "easeOutCubic"},   std::pair{Ease::easeInOutCubic, "easeInOutCubic"},
      std::pair{Ease::easeInSine, "easeInSine"},       std::pair{Ease::easeOutSine, "easeOutSine"},
      std::pair{Ease::easeInOutSine, "easeInOutSine"}, std::pair{Ease::easeInBack, "easeInBack"},
      std::pair{Ease::easeOutBack, "easeOutBack"},     std::pair{Ease::easeInOutBack, "easeInOutBack"},
      std::pair{Ease::easeOutBounce, "easeOutBounce"}, std::pair{Ease::easeOutElastic, "easeOutElastic"},
      std::pair{Ease::linear, "linear"},               std::pair{Ease::spring, "spring"},
      std::pair{Ease::punch, "punch"},
  };
};

}  // namespace kestrel
