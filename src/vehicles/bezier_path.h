#pragma once
// An ordered list of path points turned into consecutive Bezier segments and measured
// when the scene starts. Positions are looked up by segment parameter or by arc length.
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "vehicles/bezier.h"

namespace kestrel {

class BezierPath : public Component {
  KESTREL_COMPONENT(BezierPath)
 public:
  struct PathPoint {
    Vector3 p1;  // the point
    Vector3 h1;  // its forward handle, relative to the point
    Bezier bezier;  // the segment starting here
    float distance = 0;  // measured length of that segment
    std::vector<float> internalDistance = std::vector<float>(10, 0.0f);  // lengths of its tenths
  };

  // Display colours only.
  Color color = Color::yellow();
  Color lineColor = Color::red();
  std::vector<PathPoint> points;

  void Start() override;
  // Integer part of t picks the segment, the fraction is the parameter within it.
  Vector3 GetPositionByT(float t);
  // Point at arc length `dist` from the path's start.
  Vector3 GetPositionByDistance(float dist);
  // Builds the segments and measures them; Start runs this once.
  void SetUp();

  static void Reflect(Reflector<BezierPath>& r);
};

}  // namespace kestrel
