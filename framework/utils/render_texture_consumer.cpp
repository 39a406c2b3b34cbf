/*
 * Rebuilds a camera's render target whenever the measured size of an image changes. Enabling, or a
 * frame that finds new dimensions, leads to UpdateSize, which drops the old target and schedules
 * SetCameraTexture; that call measures again, creates the target and connects the camera and the
 * image to it. The component owns the target through s_CurrentRt, and seen_ holds the dimensions
 * last acted on.
 */
#include "framework/utils/render_texture_consumer.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/render/render_system.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <cmath>

namespace torvin::utils {
namespace {

const auto registered =
    engine::registerComponent<RenderTextureConsumer>("RenderTextureConsumer")
        .field("m_OffscreenCam", &RenderTextureConsumer::m_OffscreenCam)
        .field("m_Image", &RenderTextureConsumer::m_Image)
        .field("m_Rect", &RenderTextureConsumer::m_Rect)
        .field("m_Canvas", &RenderTextureConsumer::m_Canvas)
        .operation("UpdateSize", &RenderTextureConsumer::UpdateSize)
        .operation("SetCameraTexture", &RenderTextureConsumer::SetCameraTexture);

// A side of the target: the pixels truncated toward zero, or 0 when they are not a size.
int pixelSide(float pixels) {
    // NaN passes both comparisons, so isfinite has to stop it before the cast, which is undefined
    // for values an int can't hold. For example 150.75 gives 150 and 0.5 gives 0.
    if (!std::isfinite(pixels) || pixels < 1.0f ||
        pixels > static_cast<float>(engine::RenderTargets::kMaxSide)) {
        return 0;
    }
    return static_cast<int>(pixels);
}

}  // namespace

void RenderTextureConsumer::onEnabled() {
    UpdateSize();
}

void RenderTextureConsumer::onFrame() {
    if (dimensions() != seen_) {
        UpdateSize();
    }
}

void RenderTextureConsumer::onDisabled() {
    // A call asked for just before would otherwise make a target after the disable.
    cancelCallsLater("SetCameraTexture");
    ReleaseTarget();
    if (engine::Camera* camera = m_OffscreenCam.get()) {
        camera->setEnabled(false);
    }
}

void RenderTextureConsumer::UpdateSize() {
    // References come first because dimensions() reads the rectangle and canvas; recorded before
    // they are found, seen_ would hold default values and the next frame would take the real ones
    // for a change.
    FindMissingReferences();
    seen_ = dimensions();
    ReleaseTarget();
    // The name must match the one onDisabled cancels, or a pending call would outlive the disable.
    callLater("SetCameraTexture", kSetTextureDelay);
}

void RenderTextureConsumer::SetCameraTexture() {
    engine::Camera* camera = m_OffscreenCam.get();
    engine::RawImage* image = m_Image.get();
    // FindMissingReferences doesn't look for a camera, so an unset one ends here without a log
    // entry.
    if (!camera || !image) {
        return;
    }
    if (!m_Rect || !m_Canvas) {
        engine::log::error("\"{}\" has {}: no target is made for its camera", object().path(),
                           !m_Rect ? "no layout rectangle" : "no canvas above it");
        return;
    }
    // Measured anew instead of taken from seen_, so a change during the delay is included. A
    // rectangle of 200 by 100.5 at scale 1.5 gives 300 by 150.
    const Dimensions now = dimensions();
    const glm::ivec2 size(pixelSide(now.rectSize.x * now.scale),
                          pixelSide(now.rectSize.y * now.scale));
    engine::RenderTargetFormat format;
    format.size = size;
    format.depthBits = 16;
    const engine::RenderSystem* render = runtime().findSystem<engine::RenderSystem>();
    format.samples = render && render->multisampling() > 1 ? render->multisampling() : 1;
    // Two changes within the delay call this twice: the earlier target goes first. (While
    // the rectangle keeps changing, each frame's call shows the size of its frame.)
    ReleaseTarget();
    engine::Result<engine::Handle<engine::RenderTarget>> made =
        runtime().system<engine::RenderTargets>().create(format);
    // The earlier target is already released, so after a failure s_CurrentRt stays empty.
    if (!made) {
        engine::log::error("\"{}\" shows no camera picture: {}", object().path(), made.reason());
        return;
    }
    s_CurrentRt = *made;
    camera->setEnabled(true);
    camera->setTargetTexture(s_CurrentRt);
    image->setTexture(s_CurrentRt);
}

// A missing rectangle counts as size zero and a missing canvas as scale 1.
RenderTextureConsumer::Dimensions RenderTextureConsumer::dimensions() const {
    Dimensions out;
    if (const engine::LayoutRect* rect = m_Rect.get()) {
        out.rectSize = rect->rectSize();
    }
    if (const engine::Canvas* canvas = m_Canvas.get()) {
        out.scale = canvas->scaleFactor();
    }
    return out;
}

// Handles that already refer to something are kept, so references set in the scene win over those
// found here.
void RenderTextureConsumer::FindMissingReferences() {
    if (!m_Image) {
        m_Image = object().component<engine::RawImage>();
    }
    if (!m_Rect) {
        m_Rect = object().component<engine::LayoutRect>();
    }
    if (!m_Canvas) {
        m_Canvas = object().componentInParent<engine::Canvas>();
    }
}

void RenderTextureConsumer::ReleaseTarget() {
    if (!s_CurrentRt) {
        return;
    }
    if (engine::Camera* camera = m_OffscreenCam.get()) {
        // The camera is detached before the release so that it doesn't go on pointing at a
        // released target.
        camera->setTargetTexture(nullptr);
    }
    runtime().system<engine::RenderTargets>().release(s_CurrentRt);
    // Emptying the handle makes a repeated call return at the first test, so a target is released
    // once.
    s_CurrentRt.reset();
}

}  // namespace torvin::utils
