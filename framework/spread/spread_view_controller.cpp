/*
 * Runs the view's entrance as a chain of tweens, each completion callback starting the next step,
 * and closes the view from its two buttons. The steps share one `tween` handle, which each step
 * overwrites as it starts, so disabling the view needs to kill just that handle. A missing cover
 * or group passes control straight to the next step, so the rest of the entrance still plays. Both
 * buttons end in CloseSelf.
 */
#include "framework/spread/spread_view_controller.h"

#include "engine/content/registration.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/group_control.h"
#include "engine/ui/image.h"
#include "framework/manager/torvin_manager.h"
#include "framework/spread/spread_widget_parts.h"
#include "framework/ui/click_sound.h"

#include <glm/gtc/quaternion.hpp>

namespace torvin::spread {
namespace {

// Initialising this constant is what registers the component. The quoted names are separate from
// the C++ members, so renaming a member leaves its registered name as it was.
const auto registered =
    engine::registerComponent<SpreadViewController>("SpreadViewController")
        .field("interfaceCanvasGroup", &SpreadViewController::interfaceCanvasGroup)
        .field("spreadCover", &SpreadViewController::spreadCover)
        .field("spreadButton", &SpreadViewController::spreadButton)
        .operation("DoSpread", &SpreadViewController::DoSpread)
        .operation("Close", &SpreadViewController::Close);

}  // namespace

void SpreadViewController::Setup(const std::optional<SpreadManager::Sprite>& sprite) {
    ShowPicture(spreadCover.get(), sprite);
}

void SpreadViewController::onEnabled() {
    // Resetting here, not once at creation, makes the entrance start from the same state each time
    // the view is enabled.
    if (engine::GroupControl* group = interfaceCanvasGroup.get()) {
        group->setAlpha(0.0f);
        group->setInteractable(false);
    }
    if (engine::SceneObject* button = spreadButton.get()) {
        // glm::quat takes w first, so this is the identity: the button starts unrotated.
        button->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    engine::Image* cover = spreadCover.get();
    if (!cover) {
        // With no cover there is no pop whose completion could start the fade, so it is started
        // directly.
        FadeInterfaceIn();
        return;
    }
    engine::Transform& coverTransform = cover->object().transform();
    coverTransform.setLocalScale(glm::vec3(kCoverStartScale));
    // The callback holds a handle instead of `this`, because the view may be destroyed before the
    // tween ends.
    const engine::Handle<SpreadViewController> self(this);
    tween = engine::tween::scaleTo(coverTransform, 1.0f, kCoverSeconds)
                .ease(engine::tween::Ease::OutBack)
                .realTime()
                .onComplete([self] {
                    if (SpreadViewController* view = self.get()) {
                        view->FadeInterfaceIn();
                    }
                });
}

void SpreadViewController::FadeInterfaceIn() {
    engine::GroupControl* group = interfaceCanvasGroup.get();
    if (!group) {
        StartPulse();
        return;
    }
    const engine::Handle<SpreadViewController> self(this);
    tween = engine::tween::fadeTo(*group, 1.0f, kFadeSeconds)
                .ease(engine::tween::Ease::Linear)
                .realTime()
                .onComplete([self] {
                    if (SpreadViewController* view = self.get()) {
                        // Looked up again because the group may have gone during the fade; the
                        // pulse starts either way.
                        if (engine::GroupControl* done = view->interfaceCanvasGroup.get()) {
                            done->setInteractable(true);
                        }
                        view->StartPulse();
                    }
                });
}

void SpreadViewController::StartPulse() {
    engine::SceneObject* button = spreadButton.get();
    if (!button) {
        return;
    }
    // The starting scale is the low end of the swing; with 0.35 s each way, a full pulse takes 0.7
    // s.
    button->transform().setLocalScale(glm::vec3(kPulseStartScale));
    tween = engine::tween::scaleTo(button->transform(), 1.0f, kPulseSeconds)
                .loops(engine::tween::kEndless, engine::tween::LoopType::Yoyo)
                .realTime();
}

void SpreadViewController::onDisabled() {
    tween.kill();
}

void SpreadViewController::DoSpread() {
    ui::PlayForwardClick();
    if (SpreadManager* manager = manager::TorvinManager::spreadManager()) {
        manager->DoSpread();
    }
    CloseSelf();
}

void SpreadViewController::Close() {
    ui::PlayForwardClick();
    CloseSelf();
}

void SpreadViewController::CloseSelf() {
    // The report passes this view and travels up through its parents, so it has to precede the
    // destruction.
    object().sendUpwards("ScreenDismissed", this);
    object().destroy();
}

}  // namespace torvin::spread
