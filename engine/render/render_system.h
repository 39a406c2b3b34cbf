// RenderSystem: draws the loaded scenes into the window, once per frame.
//
// It exists only when there is a window (the window mode creates it with
// `runtime.system<RenderSystem>()` and attaches its window); headless runs never create it,
// so other parts look for it with `runtime.findSystem<RenderSystem>()` and live without.
//
// A frame, drawn in the runtime's drawing stage, one function a step:
//   1. prepareTarget      the frame's target takes the window's drawable size and the samples
//   2. drawCameraTargets  each running camera that has a render target draws the scene into
//                         it (steps 3 to 7 at the target's size, with the camera's culling
//                         mask and background), then a multisampled target is resolved
//   3. drawScene          the main camera's pass, the steps below:
//   4.   gatherScene      the camera takes the pass's size as its viewport; what it sees, in
//                         drawing order (see draw_list.h), and the first active light
//   5.   drawShadowMap    opaque casters into a depth map from the light, fitted around the
//                         casters only (a point beside them can never be in their shadow)
//   6.   drawBackground   clears the target; the camera's background gradient
//   7.   drawOpaque       the opaque meshes, nearest first
//   8.   drawTransparent  transparent meshes and trails, farthest first, blended
//   9. drawOverlays       the overlays (the interface), in the order they were added; an
//                         image that shows a render target shows what step 2 drew this frame
//  10. resolve            a multisampled target is resolved into a plain one
//  11. capture            the finished picture goes to a capture, if one was asked for
//  12. present            the picture is copied to the window and shown
// Without a main camera only the overlays are drawn, over a plain grey. The window's size
// reaches the camera before the frame's input too, through the `Screen` (screen.h) that the
// renderer makes and points at its window.
//
// While attached, the renderer is the backend of the runtime's render targets
// (render_target.h): it gives them their OpenGL storage and takes it back at their release,
// and all of it when it detaches or the driver refuses to go on.
//
// The frame is drawn into an off-screen target (multisampled when asked) and copied to the
// window, so a capture reads exactly what was drawn, whether or not the window is covered.
//
// The cameras, mesh renderers, trails and lights of the loaded scenes are kept in lists of
// the renderer's own, in the order of the scene trees, and gathered again only in a frame
// after the trees changed shape (the runtime's structure revision): a frame in which nothing
// was made, moved, enabled or destroyed walks no tree.
#pragma once

#include "engine/log/result.h"
#include "engine/render/captured_frame.h"
#include "engine/render/overlay.h"
#include "engine/render/render_target.h"
#include "engine/scene/runtime.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class DirectionalLight;
class MeshRenderer;
class TrailRenderer;
class Window;

class RenderSystem : public System, private RenderTargetBackend {
public:
    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem() override;

    // Draws into this window from now on; it must outlive the runtime. Builds the OpenGL
    // resources; fails, drawing nothing, when the driver refuses them.
    Status attach(Window& window);

    void addOverlay(OverlayPass& pass);
    void removeOverlay(OverlayPass& pass);

    // Samples per pixel of the frame's target (1: no multisampling), and the side of the
    // shadow map in texels. They apply from the next frame.
    void setMultisampling(int samples) { samples_ = samples < 1 ? 1 : samples; }
    void setShadowResolution(int texels) { shadowResolution_ = texels < 64 ? 64 : texels; }
    // The samples asked for (the quality setting); render targets may take the same.
    int multisampling() const { return samples_; }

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
        int cameraTargets = 0;  // render targets drawn into before the picture
    };
    const FrameStats& lastFrame() const { return stats_; }

    void onDraw() override;
    void onTeardown() override;

private:
    struct Gpu;
    struct Frame;
    // What the frames draw from, in the order of the scene trees.
    struct SceneLists {
        std::uint64_t structure = ~std::uint64_t{0};  // the revision they were gathered at
        std::vector<Camera*> cameras;
        std::vector<MeshRenderer*> meshes;
        std::vector<TrailRenderer*> trails;
        std::vector<DirectionalLight*> lights;
    };
    const SceneLists& sceneLists();

    // The steps of a frame, in order (see the top of this file).
    bool prepareTarget(Frame& frame);
    int drawCameraTargets();
    void drawScene(Frame& frame);
    void gatherScene(Frame& frame);
    void drawShadowMap(Frame& frame);
    void drawBackground(const Frame& frame);
    void drawOpaque(const Frame& frame);
    void drawTransparent(const Frame& frame);
    void drawOverlays(const Frame& frame);
    void resolve(Frame& frame);
    void capture(const Frame& frame);
    void present(const Frame& frame);
    // Stops drawing: the render targets lose their storage, then the driver's objects go.
    void releaseGpu();

    Result<RenderTargetStorage> allocate(const RenderTargetFormat& format) override;
    void free(const RenderTargetStorage& storage) override;

    Runtime& runtime_;
    RenderTargets& targets_;
    Window* window_ = nullptr;
    std::unique_ptr<Gpu> gpu_;
    std::vector<OverlayPass*> overlays_;
    int samples_ = 4;
    int shadowResolution_ = 1024;
    CaptureDone pendingCapture_;
    FrameStats stats_;
    SceneLists lists_;
};

}  // namespace engine
