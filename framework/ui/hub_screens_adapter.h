// The hub's screens and confirmations as the game screen asks for them, for hubs that may not
// offer every one yet. Each call answers whether the hub took the request; a hub without the
// operation takes nothing, and the game screen then skips that step of its sequence.
// Once every hub offers these operations, callers call the hub directly and this file goes.
#pragma once

#include <functional>
#include <utility>

namespace torvin::ui::hub_screens {

using Answer = std::function<void(bool)>;
using Done = std::function<void()>;

template <class Hub>
bool ConfirmSkipLevel(Hub& hub, Answer answer) {
    if constexpr (requires { hub.ConfirmSkipLevel(std::move(answer)); }) {
        hub.ConfirmSkipLevel(std::move(answer));
        return true;
    } else {
        return false;
    }
}

template <class Hub>
bool ConfirmSpinWheel(Hub& hub, Answer answer) {
    if constexpr (requires { hub.ConfirmSpinWheel(std::move(answer)); }) {
        hub.ConfirmSpinWheel(std::move(answer));
        return true;
    } else {
        return false;
    }
}

template <class Hub>
bool ConfirmRemoveAds(Hub& hub, Answer answer) {
    if constexpr (requires { hub.ConfirmRemoveAds(std::move(answer)); }) {
        hub.ConfirmRemoveAds(std::move(answer));
        return true;
    } else {
        return false;
    }
}

template <class Hub>
bool ShowConfirmReview(Hub& hub, Answer answer) {
    if constexpr (requires { hub.ShowConfirmReview(std::move(answer)); }) {
        hub.ShowConfirmReview(std::move(answer));
        return true;
    } else {
        return false;
    }
}

template <class Hub>
void WriteReview(Hub& hub) {
    if constexpr (requires { hub.WriteReview(); }) {
        hub.WriteReview();
    }
}

template <class Hub>
bool ShowDailyReward(Hub& hub, Done done) {
    if constexpr (requires { hub.ShowDailyReward(std::move(done)); }) {
        hub.ShowDailyReward(std::move(done));
        return true;
    } else {
        return false;
    }
}

template <class Hub>
bool ShowSpinWheel(Hub& hub, Done done) {
    if constexpr (requires { hub.ShowSpinWheel(std::move(done)); }) {
        hub.ShowSpinWheel(std::move(done));
        return true;
    } else {
        return false;
    }
}

}  // namespace torvin::ui::hub_screens
