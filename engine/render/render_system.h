// RenderSystem: draws the loaded scenes into the window, once per frame.
//
// It exists only when there is a window (the window mode creates it with
// `runtime.system<RenderSystem>()` and attaches its window); headless runs never create it,
// so other parts look for it with `runtime.findSystem<RenderSystem>()` and live without.
//
// A frame, drawn in the runtime's drawing stage:
//   1. the main camera's viewport takes the window's drawable size
//   2. shadows: opaque casters are drawn into a depth map from the first active light,
//      fitted around the casters only (a point beside them can never be in their shadow)
//   3. into the frame's target: the camera's background gradient, the opaque meshes
//      nearest first, then transparent meshes and trails farthest first
//   4. the overlays (the interface), in the order they were added
//   5. a capture, if one was asked for, then the picture goes to the window
// Without a main camera only the overlays are drawn, over a plain grey.
//
// The frame is drawn into an off-screen target (multisampled when asked) and copied to the
// window, so a capture reads exactly what was drawn, whether or not the window is covered.
#pragma once

#include "engine/render/captured_frame.h"
#include "engine/render/overlay.h"
#include "engine/scene/runtime.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Window;

class RenderSystem : public System {
public:
    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem() override;

    // Draws into this window from now on; it must outlive the runtime. Builds the OpenGL
    // resources; false (with the reason logged) when the driver refuses them.
    bool attach(Window& window);

    void addOverlay(OverlayPass& pass);
    void removeOverlay(OverlayPass& pass);

    // Samples per pixel of the frame's target (1: no multisampling), and the side of the
    // shadow map in texels. They apply from the next frame.
    void setMultisampling(int samples) { samples_ = samples < 1 ? 1 : samples; }
    void setShadowResolution(int texels) { shadowResolution_ = texels < 64 ? 64 : texels; }

    // Captures the next frame drawn, after its overlays, and hands it to `done`.
    using CaptureDone = std::function<void(CapturedFrame)>;
    void captureNextFrame(CaptureDone done) { pendingCapture_ = std::move(done); }
    // Waits until the driver has finished every command given so far (benchmarks).
    void finish();

    // What the last frame drew, for checks.
    struct FrameStats {
        int opaqueMeshes = 0;
        int transparentItems = 0;
        int shadowCasters = 0;
    };
    const FrameStats& lastFrame() const { return stats_; }

    void onInput() override;
    void onDraw() override;
    void onTeardown() override;

private:
    struct Gpu;

    Runtime& runtime_;
    Window* window_ = nullptr;
    std::unique_ptr<Gpu> gpu_;
    std::vector<OverlayPass*> overlays_;
    int samples_ = 4;
    int shadowResolution_ = 1024;
    CaptureDone pendingCapture_;
    FrameStats stats_;
};

}  // namespace engine
