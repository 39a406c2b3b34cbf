/*
 * Presents a reward as a chain of delayed steps. Both ShowReward overloads store the callback,
 * fill the reward line and call Animate, which shakes the box and hands over to OpenBox; the
 * currency overload adds a last step that builds the balance label. Steps that return to the
 * screen later hold a handle and test it first. A missing box or line does not break the chain, as
 * control then passes straight on. Close stands outside the chain and may come at any point of it.
 */
#include "framework/ui/reward_screen_controller.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/group_control.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text_label.h"
#include "framework/audio/audio_player.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/click_sound.h"

#include <fmt/format.h>

namespace torvin::ui {
namespace {

namespace tween = engine::tween;
using manager::TorvinManager;

const auto registered =
    engine::registerComponent<RewardScreenController>("RewardScreenController")
        .field("boxClose", &RewardScreenController::boxClose)
        .field("boxOpen", &RewardScreenController::boxOpen)
        .field("gradient", &RewardScreenController::gradient)
        .field("rewardPreview", &RewardScreenController::rewardPreview)
        .field("rewardObject", &RewardScreenController::rewardObject)
        .field("rewardCount", &RewardScreenController::rewardCount)
        .field("rewardIcon", &RewardScreenController::rewardIcon)
        .field("currencyLabelTemplate", &RewardScreenController::currencyLabelTemplate)
        .field("rewardClip", &RewardScreenController::rewardClip)
        .operation("Close", &RewardScreenController::Close);

// The shake: four half-swings of 0.1 s to 10 degrees and back.
constexpr float kSwingDegrees = 10.0f;
constexpr float kSwingSeconds = 0.1f;
constexpr int kHalfSwings = 4;
// The glow: to alpha 0.5 over 2.5 s, and 10 degrees more every second.
constexpr float kGlowAlpha = 0.5f;
constexpr float kGlowFadeSeconds = 2.5f;
constexpr float kGlowTurnDegrees = 10.0f;
// The reward line: after 1 s, in 0.5 s, faded in and moved to the anchored y 100.
constexpr float kLineDelaySeconds = 1.0f;
constexpr float kLineSeconds = 0.5f;
constexpr float kLineY = 100.0f;

}  // namespace

void RewardScreenController::ShowReward(std::shared_ptr<const engine::Picture> itemIcon,
                                        std::int32_t itemCount,
                                        std::shared_ptr<const engine::Picture> preview,
                                        Callback done) {
    // The callback is only stored here. Close runs it, not the end of the animation.
    callback = std::move(done);
    if (engine::TextLabel* count = rewardCount.get()) {
        count->setText(fmt::format("+{}", itemCount));
    }
    if (engine::Image* icon = rewardIcon.get()) {
        icon->setPicture(std::move(itemIcon));
    }
    // A null preview leaves the picture from the layout in place; HideEmptyPreview then hides the
    // image only if it has none at all.
    if (preview) {
        if (engine::Image* shown = rewardPreview.get()) {
            shown->setPicture(std::move(preview));
        }
    }
    HideEmptyPreview();
    // An item has no balance to show, so the final step is empty, and OpenBox tests for that
    // before calling it.
    Animate({});
}

void RewardScreenController::ShowReward(std::int32_t currencyIndex, std::int32_t count,
                                        Callback done) {
    callback = std::move(done);
    if (engine::TextLabel* shown = rewardCount.get()) {
        shown->setText(fmt::format("+{}", count));
    }
    const TorvinManager* hub = TorvinManager::instance();
    // The index must be below the list's size: with 3 currencies, 0 to 2 pass and 3 is logged. A
    // missing hub counts as not listed too, which keeps the icon branch below from using a null
    // hub.
    const bool listed = hub && currencyIndex >= 0 &&
                        static_cast<std::size_t>(currencyIndex) < hub->currencies().size();
    if (!listed) {
        engine::log::error(
            "RewardScreenController on \"{}\": currency {} is not among the settings' "
            "currencies; the reward is shown without its icon",
            object().path(), currencyIndex);
    } else if (engine::Image* icon = rewardIcon.get()) {
        icon->setPicture(hub->currencies()[static_cast<std::size_t>(currencyIndex)].icon);
    }
    HideEmptyPreview();
    // The balance step runs only after the animation, when the screen may already be closed, so it
    // captures a handle and not this.
    engine::Handle<RewardScreenController> self(this);
    Animate([self, currencyIndex] {
        if (self) {
            self->ShowBalance(currencyIndex);
        }
    });
}

void RewardScreenController::HideEmptyPreview() {
    if (engine::Image* shown = rewardPreview.get(); shown && !shown->picture()) {
        shown->object().setActive(false);
    }
}

void RewardScreenController::Animate(Callback then) {
    engine::Handle<RewardScreenController> self(this);
    auto open = [self, then = std::move(then)] {
        if (self) {
            self->OpenBox(then);
        }
    };
    engine::SceneObject* box = boxClose.get();
    // Without a closed box there is nothing to shake, and the opening follows at once within this
    // call.
    if (!box) {
        open();
        return;
    }
    // The number of half-swings has to stay even: swings 1 and 3 go out to 10 degrees, 2 and 4
    // come back, so the box ends at its starting angle after 4 x 0.1 = 0.4 s.
    tween::rotateLocalTo(box->transform(), {0.0f, 0.0f, kSwingDegrees}, kSwingSeconds)
        .ease(tween::Ease::Linear)
        .loops(kHalfSwings, tween::LoopType::Yoyo)
        .onComplete(std::move(open));
}

void RewardScreenController::OpenBox(Callback then) {
    if (engine::SceneObject* box = boxClose.get()) {
        box->setActive(false);
    }
    if (engine::SceneObject* box = boxOpen.get()) {
        box->setActive(true);
    }
    if (audio::AudioPlayer* player = audio::AudioPlayer::instance(); player && rewardClip) {
        player->PlaySFX(rewardClip, 1.0f, false);
    }
    if (engine::Image* glow = gradient.get()) {
        tween::fadeTo(*glow, kGlowAlpha, kGlowFadeSeconds).ease(tween::Ease::Linear);
        // Each endless loop adds its 10 degrees to where the last one ended, so the glow keeps
        // turning and does not jump back.
        tween::rotateLocalTo(glow->transform(), {0.0f, 0.0f, kGlowTurnDegrees}, 1.0f)
            .ease(tween::Ease::Linear)
            .loops(tween::kEndless, tween::LoopType::Incremental);
    }
    engine::GroupControl* line = rewardObject.get();
    // With no reward line the final step runs at once, so a currency reward still gets its balance
    // label.
    if (!line) {
        if (then) {
            then();
        }
        return;
    }
    tween::fadeTo(*line, 1.0f, kLineSeconds).ease(tween::Ease::Linear).delay(kLineDelaySeconds);
    // The fade and the move share delay and length, and only the move reports the end. Without a
    // layout rectangle the line just fades in, and the final step runs now without waiting for the
    // fade.
    engine::LayoutRect* place = line->object().component<engine::LayoutRect>();
    if (!place) {
        if (then) {
            then();
        }
        return;
    }
    tween::moveAnchoredYTo(*place, kLineY, kLineSeconds)
        .ease(tween::Ease::Linear)
        .delay(kLineDelaySeconds)
        .onComplete([then = std::move(then)] {
            if (then) {
                then();
            }
        });
}

void RewardScreenController::ShowBalance(std::int32_t currencyIndex) {
    currency::ui::CurrencyLabel* balance = currencyLabelTemplate.makeCopy(runtime(), &object());
    if (!balance) {
        return;
    }
    // The index goes in before Setup, so that the label is set up for the rewarded currency and
    // not the template's.
    balance->currencyIndex = currencyIndex;
    balance->Setup();
}

void RewardScreenController::Close() {
    if (closed_) {
        return;
    }
    // Set before the calls below, so a second press, or a Close made from one of them, returns at
    // the guard and the callback runs once.
    closed_ = true;
    PlayForwardClick();
    object().sendUpwards("ScreenDismissed", this);
    // Moving the callback out leaves the running copy in a local, independent of the member. The
    // report and the callback both come before destroy, while the screen still exists.
    if (Callback done = std::move(callback)) {
        done();
    }
    object().destroy();
}

}  // namespace torvin::ui
