// Shows what an off-screen camera sees inside an interface image, through a render target
// whose pixel size follows the image's size on screen.
//
// Guarantees:
// - While it runs, the camera draws into exactly one target of the image's pixel size (its
//   rectangle's size times its canvas's scale, each side truncated), made 0.01 s of game
//   time after the component was enabled or the rectangle's size last changed; the image
//   shows that target, and the camera is enabled only while a target exists.
// - A target is always released before the next one is made, and when the component is
//   disabled (the camera is disabled then too): enabling and disabling it any number of
//   times leaves no target behind.
// A change of the rectangle's size (or of the canvas's scale) is seen once a frame.
#pragma once

#include "engine/physics/camera.h"
#include "engine/render/render_target.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/raw_image.h"

#include <glm/glm.hpp>

namespace torvin::utils {

class RenderTextureConsumer : public engine::Component {
public:
    // The camera whose picture is shown; enabled only while a target exists.
    engine::Handle<engine::Camera> m_OffscreenCam;
    // Shows the target; taken from the same object when missing.
    engine::Handle<engine::RawImage> m_Image;
    // The image's rectangle; taken from the same object when missing.
    engine::Handle<engine::LayoutRect> m_Rect;
    // The nearest canvas among the object and its parents; taken when missing.
    engine::Handle<engine::Canvas> m_Canvas;

    // The seconds of game time between a size change and the new target.
    static constexpr double kSetTextureDelay = 0.01;

    // The current target, owned (none between a release and the next one).
    const engine::Handle<engine::RenderTarget>& CurrentTarget() const { return s_CurrentRt; }

    // Fills in missing references, releases the current target and asks for a new one
    // kSetTextureDelay seconds later.
    void UpdateSize();
    // Makes the target of the image's pixel size and points the camera and the image at it.
    void SetCameraTexture();

    void onEnabled() override;
    void onFrame() override;
    void onDisabled() override;

private:
    // What the target's size follows: the rectangle's size and the canvas's scale.
    struct Dimensions {
        glm::vec2 rectSize{0.0f};
        float scale = 1.0f;
        bool operator==(const Dimensions&) const = default;
    };
    Dimensions dimensions() const;
    void FindMissingReferences();
    void ReleaseTarget();

    engine::Handle<engine::RenderTarget> s_CurrentRt;
    Dimensions seen_;
};

}  // namespace torvin::utils
