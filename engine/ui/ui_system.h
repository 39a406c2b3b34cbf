// The interface's engine system: the live canvases, the screen size they lay out for, and
// their drawing after the 3D scene.
//
// Canvases join when enabled and leave when disabled. The screen size they lay out for is the
// runtime's `Screen` (engine/render/screen.h): the window's drawable size, or headless the
// size given (540x960 until set), so layout and hit tests run the same with and without a
// window, and agree with the main camera's rays.
//
// The laid-out frame and its triangles are kept, and made again only where something they
// are made from changed since (see ui_watch.h):
// - the shape of the trees (the runtime's structure revision), the screen size or a
//   canvas's settings: everything is laid out anew;
// - a field the layout read: the smallest branch whose result can depend on it is laid out
//   again, from what the kept frame handed down to it. An element's rectangle depends on its
//   parent's and its own fields; a layout group places its children by their sizes, and one
//   that fits its content takes its size from them, so a changed rectangle lays out its
//   parent's branch when the parent has a layout group, and so on up while that parent fits
//   its content. A transform, a group control, a clip or a raycast flag lays out its own
//   branch; a layout group's settings its own branch, or up as a changed rectangle when it
//   fits its content;
// - a look only (a colour, a text, a button pressed): no layout.
// A layout that changed what a layout group had read (a group that fits its content writes
// the size its parent's group placed it by) lays out that group's branch again at the next
// call, as laying out every frame would have; once a layout leaves all it read as it was, the
// kept frame is what a new layout would make.
// Triangles are built again for the elements laid out again or whose looks changed: each
// one in place when it samples what it sampled before (so the runs of the mesh stay), the
// whole mesh otherwise. Elements drawn wholly outside their scroll view's clip are not built.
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
    // How many times the canvases were laid out so far, wholly or in branches (a call that
    // lays out some branches counts once), for checks and benchmarks.
    std::uint64_t layoutCount() const { return layouts_; }
    // How many objects the layouts so far visited, for checks and benchmarks.
    std::uint64_t laidOutObjects() const { return laidOutObjects_; }
    // How many elements the triangles built so far were built for, for checks and benchmarks.
    std::uint64_t builtElements() const { return builtElements_; }
    // How many times the triangles were built so far, for checks and benchmarks.
    std::uint64_t meshCount() const { return meshes_; }
    // The triangles of every canvas for the current screen size (see the top of this file).
    const UiMesh& buildMesh();
    // The triangles of a frame laid out anew, built apart from the kept ones, for checks:
    // the kept mesh must equal it once the interface settled.
    UiMesh buildFreshMesh();
    GlyphAtlas& glyphAtlas() { return atlas_; }

    void drawOverlay(int widthPixels, int heightPixels) override;
    void releaseGraphics();

private:
    // What one element added to the kept mesh.
    struct Drawn {
        std::uint32_t first = 0;  // first vertex
        std::uint32_t count = 0;
        UiSources sources;
    };

    // Lays every canvas out anew.
    void layOut();
    // Lays out again the branches that the changes found since the last call touch; false
    // when a change needs a new layout of everything.
    bool layOutChanges();
    // The branch to lay out again when a field of `node` changed that may change its
    // rectangle (`grows`).
    std::uint32_t branchFor(std::uint32_t node, bool grows) const;
    void markElements(std::uint32_t first, std::uint32_t end);
    // Builds one element's triangles (nothing when scrolled out of its clip).
    static void buildElement(UiMeshBuilder& builder, const UiElement& element);
    void buildTriangles();
    // Builds the marked elements again in place; false when one of them samples other
    // sources than before (then the whole mesh is built).
    bool patchTriangles();

    Runtime& runtime_;
    Screen& screen_;
    std::vector<Handle<Canvas>> canvases_;
    GlyphAtlas atlas_;
    // The kept frame and what it was made from.
    UiFrame frame_;
    UiWatch watch_;
    UiWatch branchWatch_;  // scratch: what a branch laid out again read
    bool haveFrame_ = false;
    // Layout groups whose children's rectangles moved after the group read them: their
    // branches are laid out again at the next call.
    std::vector<std::uint32_t> unsettled_;
    std::vector<UiWatch::Change> changes_;  // scratch
    std::vector<std::uint32_t> branches_;   // scratch
    std::uint64_t frameStructure_ = 0;
    glm::ivec2 frameScreen_{0};
    std::uint64_t frameRevision_ = 0;
    UiMesh mesh_;
    bool meshCurrent_ = false;  // the triangles are those of the kept frame, but for `marked_`
    std::vector<Drawn> drawn_;  // by element of the kept frame
    std::vector<std::uint32_t> marked_;  // elements laid out again or with new looks
    UiMesh scratch_;
    std::uint64_t meshes_ = 0;
    std::uint64_t laidOutObjects_ = 0;
    std::uint64_t builtElements_ = 0;
    std::unique_ptr<UiPainter> painter_;
    bool painterRefused_ = false;  // the driver refused the painter in this context
    mutable std::uint64_t layouts_ = 0;
};

}  // namespace engine
