#pragma once
// Draws the world each frame: every enabled camera's view (in depth order) of every active
// MeshRenderer and ParticleSystem, then the overlays (UI canvases, ad screens) in the order
// they were added. With no GL context (plain headless) it draws nothing; particles still
// simulate in their own Update.
#include <array>
#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {

class Camera;

class RenderSystem : public EngineSystem {
 public:
  using OverlayFn = std::function<void(int width, int height)>;
  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    int staticBatches = 0;
    int staticCellsBaked = 0;  // batches (re)built this frame
    int staticsMovedOut = 0;   // static renderers that moved and are drawn as moving parts
    int particles = 0;
    int occluded = 0;  // batches and parts in view but wholly behind occluders: not drawn
    int facingAway = 0;  // triangles left out as facing away (static runs, merged moving parts)
    int piecesLeftOut = 0;  // triangles of batch members out of view or hidden, in parts that show
    // Main-thread milliseconds of the frame's phases. Software GL transforms vertices as the
    // draws are issued and fills pixels on its own threads, so `opaque` is mostly vertex work
    // and the pixels show up in whoever waits for them (a swap, glFinish).
    enum Phase { kBatches, kOcclusion, kCollect, kOpaque, kLamps, kTransparent, kParticles, kOverlays, kPhaseCount };
    static constexpr const char* kPhaseNames[kPhaseCount] = {"batches", "occlusion", "collect", "opaque", "lamps",
                                                             "transparent", "particles", "overlays"};
    std::array<double, kPhaseCount> phaseMs{};
    double renderMs = 0;  // the whole of DrawFrame
  };

  RenderSystem();
  ~RenderSystem() override;

  void Render() override;
  // Draws one frame of `world` into the current context at width x height pixels.
  void DrawFrame(World& world, int width, int height);

  // An overlay is dropped once `owner` is destroyed (a null owner keeps it until removed).
  // Overlays run with depth testing off, alpha blending on, no face culling. Returns an id.
  int AddOverlay(Ref<Object> owner, OverlayFn draw);
  void RemoveOverlay(int id);

  // Merging of static scenery and small moving parts; off draws each renderer alone
  // (a reference for benchmarks, and a check when a batch looks wrong).
  bool batching = true;
  // The 3D view is drawn at this fraction of the screen's size and scaled up (the UI stays
  // sharp): software rendering on few cores trades sharpness for frame rate. 1 = off.
  float renderScale = 1;
  // In the window's frames: the 3D view shrinks (down to minRenderScale) while frames are slow
  // and grows back up to renderScale once they are quick.
  bool adaptiveScale = false;
  float minRenderScale = 0.5f;
  // The fraction the 3D view was last drawn at.
  float drawnScale() const;

  // Figures of the last frame drawn.
  const Stats& stats() const;
  // Why the renderer cannot draw (shader errors), empty when it can.
  const std::string& error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kestrel
