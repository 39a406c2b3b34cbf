/*
 * Runs the loading screen on two independent tracks: an entrance animation chained from tweens in
 * onFirstActive, and a timer in onFrame that drives the bar, the label and the final scene load.
 * Neither track waits for the other, so the load follows maxDuration even when no cover is set and
 * nothing animates.
 */
#include "framework/loading/loading_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "framework/manager/torvin_manager.h"
#include "framework/spread/spread_manager.h"

#include <cmath>
#include <optional>
#include <string>

namespace torvin::loading {

// maxDuration carries the NotZero rule because onFrame divides by it.
static const auto registered =
    engine::registerComponent<LoadingController>("LoadingController")
        .field("topObject", &LoadingController::topObject)
        .field("coverImage", &LoadingController::coverImage)
        .field("progressSlider", &LoadingController::progressSlider)
        .field("progressText", &LoadingController::progressText)
        .field("maxDuration", &LoadingController::maxDuration, engine::NumberRule::NotZero);

void LoadingController::onFirstActive() {
    // Without a cover the title block and the progress bar do not slide either, since their tweens
    // start from the completion of the cover's pop.
    engine::Image* cover = coverImage.get();
    if (cover == nullptr) {
        return;
    }
    ShowPromotedCover(*cover);
    engine::Transform& coverTransform = cover->object().transform();
    coverTransform.setLocalScale(glm::vec3(0.5f));
    engine::tween::scaleTo(coverTransform, 1.0f, 0.35f)
        .ease(engine::tween::Ease::OutBack)
        .realTime()
        .onComplete([this] {
            // The handles are resolved when the pop ends, not when it is set up, and a target that
            // is absent by then is skipped without stopping the other slide.
            if (engine::LayoutRect* top = topObject.get()) {
                engine::tween::moveAnchoredYTo(*top, kTopObjectEndY, 0.5f).realTime();
            }
            if (engine::Slider* slider = progressSlider.get()) {
                if (auto* rect = slider->object().component<engine::LayoutRect>()) {
                    engine::tween::moveAnchoredYTo(*rect, kProgressEndY, 0.5f).realTime();
                }
            }
        });
}

void LoadingController::ShowPromotedCover(engine::Image& cover) const {
    spread::SpreadManager* manager = manager::TorvinManager::spreadManager();
    if (!manager) {
        return;  // the authored cover stays
    }
    // Only a picture replaces the authored cover: a cover not downloaded yet, or an entry
    // without one, would leave a blank plate where the game's own cover is.
    if (const std::optional<spread::SpreadManager::Sprite> promoted = manager->GetAppCover();
        promoted && *promoted) {
        cover.setPicture(*promoted);
    }
}

void LoadingController::onFrame() {
    if (isDone) {
        return;
    }
    timer += runtime().clock().frameSeconds();
    if (engine::Slider* slider = progressSlider.get()) {
        slider->setValue(timer / maxDuration);
    }
    if (engine::TextLabel* label = progressText.get()) {
        // Floor shows a percent only once it is fully reached: with maxDuration 5, a timer of 2.49
        // gives 49.8 and the label reads "49%".
        const auto percent = static_cast<long long>(std::floor(timer * 100.0f / maxDuration));
        label->setText(std::to_string(percent) + "%");
    }
    if (timer > maxDuration) {
        // Set before the load is asked for, so that a further frame of this component returns at
        // the top and cannot ask for the scene again.
        isDone = true;
        runtime().loadScene(0);
    }
}

}  // namespace torvin::loading
