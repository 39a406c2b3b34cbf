/*
 * Draws one reward card from the values Setup is given: picture and count, a turning glow and a
 * claimed tick, with each widget skipped when its handle is empty. The state kept between calls is
 * the tween that turns the glow; Setup starts it and onDisabled ends it.
 */
#include "framework/ui/daily_reward_item_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "framework/manager/torvin_manager.h"

#include <fmt/format.h>

namespace torvin::ui {
namespace {

namespace tween = engine::tween;

const auto registered =
    engine::registerComponent<DailyRewardItemController>("DailyRewardItemController")
        .field("itemIcon", &DailyRewardItemController::itemIcon)
        .field("itemCount", &DailyRewardItemController::itemCount)
        .field("radient", &DailyRewardItemController::radient)
        .field("claimMark", &DailyRewardItemController::claimMark);

// The glow turns on by this much every second.
constexpr float kGlowTurnDegrees = 10.0f;

}  // namespace

void DailyRewardItemController::Setup(std::shared_ptr<const engine::Picture> sprite,
                                      std::int32_t count, bool glows, bool claimed) {
    const manager::TorvinManager* hub = manager::TorvinManager::instance();
    if (hub && !hub->currencies().empty()) {
        if (engine::Image* icon = itemIcon.get()) {
            icon->setPicture(std::move(sprite));
        }
        if (engine::TextLabel* label = itemCount.get()) {
            label->setText(fmt::format("{}", count));
        }
    }
    if (engine::SceneObject* glow = radient.get()) {
        glow->setActive(glows);
        if (glows) {
            // A second Setup on a glowing card ends the earlier turn first; otherwise two endless
            // tweens would drive the same transform.
            tween.kill();
            engine::Transform& turning = glow->transform();
            // The turn starts from the glow's present angle, and each incremental loop adds
            // another 10 degrees: from 30 it reaches 40 after one second and 50 after two.
            const float z = engine::quatToEulerDegrees(turning.localRotation()).z;
            tween = tween::rotateLocalTo(turning, {0.0f, 0.0f, z + kGlowTurnDegrees}, 1.0f)
                        .ease(tween::Ease::Linear)
                        .loops(tween::kEndless, tween::LoopType::Incremental)
                        .realTime();
        }
    }
    if (engine::SceneObject* tick = claimMark.get()) {
        tick->setActive(claimed);
    }
}

void DailyRewardItemController::onDisabled() {
    tween.kill();
}

}  // namespace torvin::ui
