/*
 * Mirrors the hub's remaining ad-free seconds in a label. The time is read at the first activation
 * and again at each physics step; UpdateTimer reveals the group and writes the text together, and
 * hiding only sets the alpha to zero, so the object stays active.
 */
#include "framework/bridge/no_ads_timer.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "framework/manager/torvin_manager.h"

#include <fmt/format.h>

#include <cmath>

namespace {

using torvin::manager::TorvinManager;

const auto registered = engine::registerComponent<NoAdsTimer>("NoAdsTimer")
                            .field("timerText", &NoAdsTimer::timerText)
                            .operation("UpdateTimer", &NoAdsTimer::UpdateTimer);

}  // namespace

std::string NoAdsTimer::FormatTimer(float timer) {
    // For 754.6 the quotient 12.58 gives 12 and the remainder 34.6 gives 34. Minutes do not roll
    // over into hours: 3600 reads 60:00.
    const int minutes = static_cast<int>(std::floor(timer / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(timer, 60.0f)));
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

void NoAdsTimer::onCreated() {
    // A group control already on the object is reused; one is added only when there is none.
    canvasGroup = object().component<engine::GroupControl>();
    if (!canvasGroup) {
        canvasGroup = &object().addComponent<engine::GroupControl>();
    }
    SetAlpha(0.0f);
}

void NoAdsTimer::onFirstActive() {
    const TorvinManager* hub = TorvinManager::instance();
    if (!hub) {
        setEnabled(false);  // no hub, no ad-free time: nothing to count, for good
        return;
    }
    // Shows the time without waiting for a physics step; with none left, the zero alpha from
    // onCreated stays.
    if (hub->noAdsTimer > 0.0f) {
        UpdateTimer(hub->noAdsTimer);
    }
}

void NoAdsTimer::onPhysicsStep() {
    const TorvinManager* hub = TorvinManager::instance();
    if (!hub) {
        return;
    }
    if (hub->noAdsTimer > 0.0f) {
        UpdateTimer(hub->noAdsTimer);
    } else {
        SetAlpha(0.0f);
    }
}

void NoAdsTimer::UpdateTimer(float timer) {
    SetAlpha(1.0f);
    if (engine::TextLabel* label = timerText.get()) {
        label->setText(FormatTimer(timer));
    }
}

void NoAdsTimer::SetAlpha(float alpha) {
    if (engine::GroupControl* group = canvasGroup.get()) {
        group->setAlpha(alpha);
    }
}
