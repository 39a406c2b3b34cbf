// The interface's engine system: the live canvases, the screen size they lay out for, and
// their drawing after the 3D scene.
//
// Canvases join when enabled and leave when disabled. The screen size they lay out for is the
// runtime's `Screen` (engine/render/screen.h): the window's drawable size, or headless the
// size given (540x960 until set), so layout and hit tests run the same with and without a
// window, and agree with the main camera's rays.
//
// Drawing: the renderer calls `drawOverlay` with the GL context current; the painter and its
// GL objects are made on the first call (a driver that refuses them is logged once, and the
// interface is then laid out but not drawn). Call `releaseGraphics` with the context still
// current before it goes; without that the GL names are left to die with the context.
#pragma once

#include "engine/render/overlay.h"
#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/ui_mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Screen;
class UiPainter;

class UiSystem : public System, public OverlayPass {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;

    // The screen's size in pixels; setting it sets the `Screen`'s size (whole pixels, 1 or
    // more a side; a size that is not finite is ignored).
    glm::vec2 screenSize() const;
    void setScreenSize(const glm::vec2& pixels);

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    // The live canvases in drawing order (sort order, then the order they joined).
    std::vector<Canvas*> canvases() const;

    // Lays out every canvas now.
    UiFrame buildFrame() const {
        ++layouts_;
        return UiFrame::build(canvases());
    }
    // How many times the canvases were laid out so far, for checks and benchmarks.
    std::uint64_t layoutCount() const { return layouts_; }
    // Lays out and builds the triangles of every canvas for the current screen size.
    const UiMesh& buildMesh();
    GlyphAtlas& glyphAtlas() { return atlas_; }

    void drawOverlay(int widthPixels, int heightPixels) override;
    void releaseGraphics();

private:
    Runtime& runtime_;
    Screen& screen_;
    std::vector<Handle<Canvas>> canvases_;
    GlyphAtlas atlas_;
    UiMesh mesh_;
    std::unique_ptr<UiPainter> painter_;
    bool painterRefused_ = false;  // the driver refused the painter in this context
    mutable std::uint64_t layouts_ = 0;
};

}  // namespace engine
