/*
 * Each request ends at once as an error entry under its own name in the hub's log; only the unlock
 * question also has an answer to hand back.
 */
#include "framework/ui/hub_requests.h"

#include "framework/manager/torvin_manager.h"

#include <string>
#include <string_view>

namespace torvin::ui {
namespace {

void reportMissing(const manager::TorvinManager& hub, std::string_view question) {
    hub.LogError(std::string("the hub cannot put the question ") + std::string(question) + " yet");
}

}  // namespace

void ConfirmUnlockLevel(manager::TorvinManager& hub, std::function<void(bool)> callback) {
    reportMissing(hub, "ConfirmUnlockLevel: the level stays locked");
    // The answer arrives before this call returns. An empty function is skipped, because calling
    // one would throw std::bad_function_call.
    if (callback) {
        callback(false);
    }
}

void ConfirmRemoveAds(manager::TorvinManager& hub) {
    reportMissing(hub, "ConfirmRemoveAds");
}

void RateUs(manager::TorvinManager& hub) {
    reportMissing(hub, "RateUs");
}

void ShowTutorial(manager::TorvinManager& hub) {
    reportMissing(hub, "ShowTutorial");
}

}  // namespace torvin::ui
