// The triangles of one interface frame, ready for the painter.
//
// Vertices are in screen pixels. Each vertex samples either a picture (or plain white when
// the element has none) or the glyph atlas's coverage, so images and texts share draw calls:
// a new run starts only when the picture or the clip rectangle changes. A run may sample a
// render target's texture in place of a picture (a raw image). Clip rectangles are whole
// pixels (the painter's scissor).
#pragma once

#include "engine/content/picture.h"
#include "engine/render/render_target.h"
#include "engine/scene/color.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/layout_rect.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct UiVertex {
    glm::vec2 position{0.0f};  // screen pixels
    glm::vec2 uv{0.0f};        // picture or atlas coordinates, 0 to 1, v down
    std::array<std::uint8_t, 4> color{255, 255, 255, 255};
    float glyph = 0.0f;  // 1: sample the glyph atlas's coverage, 0: the picture
};

struct UiDrawRun {
    std::shared_ptr<const Picture> picture;  // none: plain white (unless a target is set)
    Handle<RenderTarget> target;             // sampled in place of the picture when set
    std::uint32_t first = 0;                 // first vertex
    std::uint32_t count = 0;                 // vertices (three per triangle)
    bool clipped = false;
    glm::ivec4 clip{0};  // x, y, width, height in pixels (bottom-left origin)
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<UiDrawRun> runs;
    // Which build of its owner's these triangles are (0: unknown): a painter that holds this
    // build already need not upload it again.
    std::uint64_t build = 0;
    void clear() {
        vertices.clear();
        runs.clear();
        build = 0;
    }
};

// What the triangles of one element sample: the source and clip of the first run it opened
// or joined, and whether a later one of its triangles asked for another. Two builds of an
// element with the same sources (not mixed) fall in the same run, so one can take the
// other's place in a mesh without moving any run but that one's end.
struct UiSources {
    const Picture* picture = nullptr;
    const RenderTarget* target = nullptr;
    bool anyPicture = false;
    bool clipped = false;
    glm::ivec4 clip{0};
    bool opened = false;
    bool mixed = false;
    bool operator==(const UiSources&) const = default;
};

class UiMeshBuilder {
public:
    UiMeshBuilder(UiMesh& mesh, GlyphAtlas& atlas) : mesh_(mesh), atlas_(atlas) {}

    GlyphAtlas& atlas() { return atlas_; }
    // Whether a glyph did not fit in the atlas during this build.
    bool atlasFull() const { return atlasFull_; }
    void noteAtlasFull() { atlasFull_ = true; }

    // The triangles that follow are one element's: its sources are noted from here.
    void beginElement() { sources_ = UiSources{}; }
    const UiSources& elementSources() const { return sources_; }

    // The clip of the triangles that follow.
    void setClip(bool clipped, const Rect& pixels);
    // A triangle sampling `picture` (nullptr: white).
    void addTriangle(const std::shared_ptr<const Picture>& picture, const UiVertex& a,
                     const UiVertex& b, const UiVertex& c);
    // A quad (corners in order around it) sampling `picture`.
    void addQuad(const std::shared_ptr<const Picture>& picture,
                 const std::array<UiVertex, 4>& corners);
    // A quad sampling a render target's colour texture (rows from the bottom up).
    void addTargetQuad(const Handle<RenderTarget>& target, const std::array<UiVertex, 4>& corners);
    // A quad sampling the glyph atlas; joins whatever run is open.
    void addGlyphQuad(const std::array<UiVertex, 4>& corners);

    static std::array<std::uint8_t, 4> pack(const Color& color);

private:
    void open(const std::shared_ptr<const Picture>& picture, const Handle<RenderTarget>& target,
              bool anyPicture);

    UiMesh& mesh_;
    GlyphAtlas& atlas_;
    bool clipped_ = false;
    glm::ivec4 clip_{0};
    bool atlasFull_ = false;
    UiSources sources_;
};

}  // namespace engine
