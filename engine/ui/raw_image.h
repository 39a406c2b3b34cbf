// A raw image: shows a render target (what an off-screen camera drew this frame) filling its
// layout rectangle, multiplied by its colour.
//
// The target is set by code (`setTexture`); content gives only the visual's fields. The
// target's rows run from the bottom up, so the image turns them the right way up. With no
// live target, or one without storage (headless runs), nothing is drawn, but the image
// still catches pointers over its rectangle like any visual: a preview between two targets
// shows what is behind it rather than a flash of plain colour.
#pragma once

#include "engine/render/render_target.h"
#include "engine/scene/handle.h"
#include "engine/ui/visual.h"

namespace engine {

class RawImage : public Visual {
public:
    const Handle<RenderTarget>& texture() const { return texture_; }
    void setTexture(Handle<RenderTarget> target) { texture_ = std::move(target); }

    void buildMesh(UiMeshBuilder& mesh, const UiElement& element) override;
    void watchLook(UiWatch& watch) const override;

private:
    Handle<RenderTarget> texture_;
};

}  // namespace engine
