// Building the interface's triangles in runs that share a picture and a clip.
#include "engine/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Appends triangles to a mesh and cuts them into runs. An add call first goes through `open`,
// which lets the last run go on or pushes a new one, then appends its vertices and raises that
// run's count, so a run covers one unbroken stretch of vertices. `open` also notes in `sources_`
// what the current element samples, so that two builds of it can be compared.
std::array<std::uint8_t, 4> UiMeshBuilder::pack(const Color& color) {
    auto channel = [](float v) {
        // NaN would pass through the clamp, so anything not finite becomes 0, infinity included.
        // 0.5 gives 127.5, which rounds to 128.
        const float clamped = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

void UiMeshBuilder::setClip(bool clipped, const Rect& pixels) {
    clipped_ = clipped;
    if (clipped) {
        // Rounds outward so that partly covered pixels stay visible: x from 10.4 to 20.2 becomes
        // 10 with width 11.
        const glm::ivec2 low(static_cast<int>(std::floor(pixels.min.x)),
                             static_cast<int>(std::floor(pixels.min.y)));
        const glm::ivec2 high(static_cast<int>(std::ceil(pixels.max.x)),
                              static_cast<int>(std::ceil(pixels.max.y)));
        // An inverted rectangle gets size 0, since glScissor rejects negative sizes.
        clip_ = glm::ivec4(low, glm::max(high - low, glm::ivec2(0)));
    }
}

void UiMeshBuilder::open(const std::shared_ptr<const Picture>& picture,
                         const Handle<RenderTarget>& target, bool anyPicture) {
    UiSources asked;
    asked.picture = picture.get();
    asked.target = target.get();
    asked.anyPicture = anyPicture;
    asked.clipped = clipped_;
    // `clip_` keeps its old value while clipping is off, so it is left out here; otherwise equal
    // sources would compare as different.
    asked.clip = clipped_ ? clip_ : glm::ivec4(0);
    asked.opened = true;
    if (!sources_.opened) {
        sources_ = asked;
    } else if (!(asked == sources_)) {
        sources_.mixed = true;
    }
    if (!mesh_.runs.empty()) {
        UiDrawRun& last = mesh_.runs.back();
        const bool sameClip = last.clipped == clipped_ && (!clipped_ || last.clip == clip_);
        const bool sameSource = last.target == target && last.picture == picture;
        // Glyphs sample the atlas whatever the run's picture is, so only the clip can keep them
        // out of the last run.
        if (sameClip && (anyPicture || sameSource)) {
            return;
        }
        if (last.count == 0) {
            mesh_.runs.pop_back();
        }
    }
    UiDrawRun run;
    run.picture = picture;
    run.target = target;
    run.first = static_cast<std::uint32_t>(mesh_.vertices.size());
    run.clipped = clipped_;
    run.clip = clip_;
    mesh_.runs.push_back(run);
}

void UiMeshBuilder::addTriangle(const std::shared_ptr<const Picture>& picture, const UiVertex& a,
                                const UiVertex& b, const UiVertex& c) {
    open(picture, nullptr, false);
    mesh_.vertices.push_back(a);
    mesh_.vertices.push_back(b);
    mesh_.vertices.push_back(c);
    mesh_.runs.back().count += 3;
}

void UiMeshBuilder::addQuad(const std::shared_ptr<const Picture>& picture,
                            const std::array<UiVertex, 4>& q) {
    // Splits along the diagonal from corner 0 to corner 2; the second triangle joins the run of
    // the first.
    addTriangle(picture, q[0], q[1], q[2]);
    addTriangle(picture, q[0], q[2], q[3]);
}

void UiMeshBuilder::addTargetQuad(const Handle<RenderTarget>& target,
                                  const std::array<UiVertex, 4>& q) {
    open(nullptr, target, false);
    for (int i : {0, 1, 2, 0, 2, 3}) {
        mesh_.vertices.push_back(q[static_cast<std::size_t>(i)]);
    }
    mesh_.runs.back().count += 6;
}

void UiMeshBuilder::addGlyphQuad(const std::array<UiVertex, 4>& q) {
    open(nullptr, nullptr, true);
    for (int i : {0, 1, 2, 0, 2, 3}) {
        mesh_.vertices.push_back(q[static_cast<std::size_t>(i)]);
        // Marks the copy in the mesh, so the caller's corners need not carry the flag.
        mesh_.vertices.back().glyph = 1.0f;
    }
    mesh_.runs.back().count += 6;
}

}  // namespace engine
