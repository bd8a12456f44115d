#pragma once
// Keeps the model on show in the free part of the screen: for the page showing, a spot given
// as margins from the screen's edges (in the canvas's 1280x720 units, so it follows the
// page's layout at any window size), and the camera's zoom and lens shift eased until the
// shown model fills that spot. The camera itself is not moved, so orbiting and bobbing keep
// working as they are.
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/render/mesh.h"

namespace kestrel {

class Camera;
class Canvas;

// Margins in canvas units from the left, right, bottom and top edges of the screen.
struct StageSpot {
  float left = 40, right = 40, bottom = 40, top = 40;
};

class StageFraming : public Component {
  KESTREL_COMPONENT(StageFraming)
 public:
  // Candidates in order; the first one active is framed. Each turns about the up axis through
  // its parent, so the framing takes the cylinder it sweeps and does not pump as it turns.
  std::vector<Ref<GameObject>> subjects;
  // Indexed by PageHandler::pageTypeEnum; a page past the end uses `fallback`.
  std::vector<StageSpot> spots;
  StageSpot fallback;
  Ref<Canvas> canvas;  // for its scale; the 1280x720 reference scale rule without one
  float fill = 0.92f;  // share of the spot the model's outline may take
  float minFov = 14, maxFov = 60;
  float restFov = 50;  // with nothing to frame
  float easeRate = 7;  // per second

  void OnEnable() override;
  void LateUpdate() override;

  // The framed subject's swept cylinder as a world box (centre, half-sizes), false when none
  // of the subjects shows.
  bool SubjectBox(Bounds& out) const;
  // The spot of the page showing, in screen pixels.
  Bounds SpotPixels() const;

  static void Reflect(Reflector<StageFraming>& r);

 private:
  void Aim(float blend);
  bool snap_ = true;
};

}  // namespace kestrel
