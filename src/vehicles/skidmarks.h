#pragma once
// The scene's skid-mark renderer: a fixed ring buffer of mark sections in world coordinates
// and a strip mesh rebuilt from it late in a frame, only in frames where sections arrived.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kestrel {

class Skidmarks : public Component {
  KESTREL_COMPONENT(Skidmarks)
 public:
  struct markSection {
    Vector3 pos, normal;
    Vector4 tangent;
    Vector3 posl, posr;  // strip edges
    float intensity = 0;
    int lastIndex = -1;  // mark index of the previous section of the trail; -1 starts a trail
  };
  // The strip mesh as plain arrays; the render layer uploads it.
  struct MeshData {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector4> tangents;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
  };

  int maxMarks = 1024;
  float markWidth = 0.275f;     // metres
  float groundOffset = 0.02f;   // lift above the ground along the normal, metres
  bool skidmake = false;        // the wheel emitters have been attached

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // Adds a section; returns its mark index (never wrapped), or -1 for a negative intensity.
  int AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex);
  // Rebuilds the strip from the buffer.
  void RebuildMesh();

  int numMarks() const { return numMarks_; }
  const markSection& section(int markIndex) const;
  const MeshData& mesh() const { return mesh_; }
  uint64_t rebuildCount() const { return rebuilds_; }

  static void Reflect(Reflector<Skidmarks>& r);

 private:
  std::vector<markSection> skidmarks;
  int numMarks_ = 0;
  bool updated = false;
  MeshData mesh_;
  uint64_t rebuilds_ = 0;
};

}  // namespace kestrel
