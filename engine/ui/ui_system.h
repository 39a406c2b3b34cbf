// The interface's engine system: the live canvases, the screen size they lay out for, and
// their drawing after the 3D scene.
//
// Canvases join when enabled and leave when disabled. The screen size they lay out for is the
// runtime's `Screen` (engine/render/screen.h): the window's drawable size, or headless the
// size given (540x960 until set), so layout and hit tests run the same with and without a
// window, and agree with the main camera's rays.
//
// The laid-out frame and its triangles are kept: `currentFrame` and `buildMesh` make them
// again only when something they are made from changed since (see ui_watch.h): the shape
// of the trees (the runtime's structure revision), the screen size, or a watched field.
// A layout that changed what a layout group had read (a group that fits its content writes
// the size its parent's group placed it by) is laid out again at the next call, as laying
// out every frame would have; once a layout leaves all it read as it was, the kept frame is
// what a new layout would make.
// A change of look only (a colour, a text, a button pressed) builds new triangles from the
// kept layout. Elements drawn wholly outside their scroll view's clip are not built.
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
#include "engine/ui/ui_watch.h"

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

    // Lays out every canvas now, apart from the kept frame.
    UiFrame buildFrame() const {
        ++layouts_;
        return UiFrame::build(canvases());
    }
    // The layout of every canvas as it is now: the kept one, or a new one when something in
    // it changed. Good until the next call that may run code of the scene.
    const UiFrame& currentFrame();
    // Grows with every new layout `currentFrame` makes: a layout taken at one count is the
    // current one while the count and the runtime's structure revision stay.
    std::uint64_t frameRevision() const { return frameRevision_; }
    // The frame `currentFrame` made last (it may be out of date).
    const UiFrame& keptFrame() const { return frame_; }
    // How many times the canvases were laid out so far, for checks and benchmarks.
    std::uint64_t layoutCount() const { return layouts_; }
    // How many times the triangles were built so far, for checks and benchmarks.
    std::uint64_t meshCount() const { return meshes_; }
    // The triangles of every canvas for the current screen size (see the top of this file).
    const UiMesh& buildMesh();
    GlyphAtlas& glyphAtlas() { return atlas_; }

    void drawOverlay(int widthPixels, int heightPixels) override;
    void releaseGraphics();

private:
    // Whether the kept frame is what a new layout would make.
    bool frameCurrent() const;
    void layOut();
    void buildTriangles();

    Runtime& runtime_;
    Screen& screen_;
    std::vector<Handle<Canvas>> canvases_;
    GlyphAtlas atlas_;
    // The kept frame and what it was made from.
    UiFrame frame_;
    UiWatch watch_;
    bool haveFrame_ = false;
    bool settled_ = false;  // the last layout left everything it read as it was
    std::uint64_t frameStructure_ = 0;
    glm::ivec2 frameScreen_{0};
    std::uint64_t frameRevision_ = 0;
    UiMesh mesh_;
    bool meshCurrent_ = false;  // the triangles are those of the kept frame and its looks
    std::uint64_t meshes_ = 0;
    std::unique_ptr<UiPainter> painter_;
    bool painterRefused_ = false;  // the driver refused the painter in this context
    mutable std::uint64_t layouts_ = 0;
};

}  // namespace engine
