/*
 * Turns an ad's running time into a countdown, a reward, a close button and reports by name. Setup
 * fixes the durations and draws the first state, onFrame adds real time to elapsed_, and Refresh
 * derives the labels and the flags from it. Close acts only once Refresh has set closable_, while
 * Click works from the start. Setup belongs before the first frame and once per card, since it
 * resets neither elapsed_ nor the flags.
 */
#include "engine/platform/desktop_ad_card.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/ui/text_label.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const auto registeredTexts = registerRecord<DesktopAdTexts>("DesktopAdTexts")
                                 .field("advertisement", &DesktopAdTexts::advertisement)
                                 .field("interstitial", &DesktopAdTexts::interstitial)
                                 .field("rewardedVideo", &DesktopAdTexts::rewardedVideo)
                                 .field("closeIn", &DesktopAdTexts::closeIn)
                                 .field("rewardIn", &DesktopAdTexts::rewardIn)
                                 .field("rewardEarned", &DesktopAdTexts::rewardEarned)
                                 .field("closeNoReward", &DesktopAdTexts::closeNoReward)
                                 .field("nativeAd", &DesktopAdTexts::nativeAd);

// The strings are the names content uses, so changing one breaks existing records, while renaming
// the C++ member alone does not.
const auto registeredSettings =
    registerRecord<DesktopAdSettings>("DesktopAdSettings")
        .field("loadSeconds", &DesktopAdSettings::loadSeconds, NumberRule::NotNegative)
        .field("interstitialSeconds", &DesktopAdSettings::interstitialSeconds,
               NumberRule::NotNegative)
        .field("rewardedVideoSeconds", &DesktopAdSettings::rewardedVideoSeconds,
               NumberRule::NotNegative)
        .field("closeAfterSeconds", &DesktopAdSettings::closeAfterSeconds, NumberRule::NotNegative)
        .field("adCard", &DesktopAdSettings::adCard)
        .field("bannerAd", &DesktopAdSettings::bannerAd)
        .field("nativeAd", &DesktopAdSettings::nativeAd)
        .field("english", &DesktopAdSettings::english)
        .field("chinese", &DesktopAdSettings::chinese);

const auto registeredCard = registerComponent<DesktopAdCard>("DesktopAdCard")
                                .field("headerLabel", &DesktopAdCard::headerLabel)
                                .field("kindLabel", &DesktopAdCard::kindLabel)
                                .field("countdownLabel", &DesktopAdCard::countdownLabel)
                                .field("hintLabel", &DesktopAdCard::hintLabel)
                                .field("closeButton", &DesktopAdCard::closeButton)
                                .operation("Close", &DesktopAdCard::Close)
                                .operation("Click", &DesktopAdCard::Click);

void setText(const Handle<TextLabel>& label, std::string text) {
    // A label that the template leaves unset is passed over.
    if (TextLabel* shown = label.get()) {
        shown->setText(std::move(text));
    }
}

}  // namespace

std::string fillCountdown(const std::string& format, float seconds) {
    // Rounding up keeps 0 off the screen while time is left: 0.1 reads 1. The floor at 0 covers a
    // negative input.
    const int whole = std::max(0, static_cast<int>(std::ceil(seconds)));
    std::string text = format;
    // Only the first "{0}" is filled; a text without one comes back unchanged.
    if (const std::size_t at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, std::to_string(whole));
    }
    return text;
}

void DesktopAdCard::Setup(Kind kind, const std::string& network, const DesktopAdSettings& settings,
                          const DesktopAdTexts& texts, Report report) {
    kind_ = kind;
    texts_ = texts;
    report_ = std::move(report);
    // Stills leave early with closed_ set, which makes onFrame, Close and Click return at once, so
    // no report is ever made for them.
    if (kind == Kind::Banner || kind == Kind::Native) {
        setText(headerLabel, kind == Kind::Native ? texts.nativeAd : texts.advertisement);
        setText(kindLabel, network);
        setText(countdownLabel, {});
        setText(hintLabel, {});
        closed_ = true;  // nothing counts, nothing closes
        if (SceneObject* close = closeButton.get()) {
            close->setActive(false);
        }
        return;
    }
    const bool video = kind == Kind::RewardedVideo;
    // With the built-in values a video gets seconds_ 6 and closeAfter_ 2. For a video of 1 s the
    // min below brings closeAfter_ down to 1, so the button never comes later than the reward.
    seconds_ = video ? settings.rewardedVideoSeconds : settings.interstitialSeconds;
    // An interstitial closes only once it is over; a video may be closed early, unpaid.
    closeAfter_ = video ? std::min(settings.closeAfterSeconds, seconds_) : seconds_;
    setText(headerLabel, texts.advertisement);
    setText(kindLabel, (video ? texts.rewardedVideo : texts.interstitial) + " · " + network);
    // Draws the card without waiting for a frame. A video of 0 s earns and reports its reward
    // here, inside Setup.
    Refresh();
}

void DesktopAdCard::onFrame() {
    if (closed_) {
        return;
    }
    elapsed_ += runtime().clock().realFrameSeconds();
    Refresh();
}

void DesktopAdCard::Refresh() {
    const float left = std::max(0.0f, seconds_ - elapsed_);
    const bool video = kind_ == Kind::RewardedVideo;
    // Refresh runs every frame, so earned_ is what keeps the reward to a single report.
    if (video && !earned_ && left <= 0.0f) {
        earned_ = true;
        if (report_) {
            report_("OnRewardedVideoAdDidRewardUser");
        }
    }
    closable_ = elapsed_ >= closeAfter_;
    if (SceneObject* close = closeButton.get()) {
        close->setActive(closable_);
    }
    setText(countdownLabel, left > 0.0f ? fillCountdown("{0}", left) : std::string("\u2713"));
    if (!video) {
        setText(hintLabel, left > 0.0f ? fillCountdown(texts_.closeIn, left) : std::string());
    } else if (earned_) {
        setText(hintLabel, texts_.rewardEarned);
    } else {
        // With 6 s and a close after 2 s, the hint at 3 s elapsed is "Reward in 3" with the
        // warning on a second line; at 1 s it is "Reward in 5" alone.
        setText(hintLabel, fillCountdown(texts_.rewardIn, left) +
                               (closable_ ? "\n" + texts_.closeNoReward : std::string()));
    }
}

void DesktopAdCard::Close() {
    // Close is also a registered operation, so it checks closable_ itself and does not rely on the
    // button being hidden.
    if (closed_ || !closable_) {
        return;
    }
    // Set before the report and the destroy, so a repeated call cannot report a second dismiss.
    closed_ = true;
    if (report_) {
        report_(kind_ == Kind::RewardedVideo ? "OnRewardedVideoAdDismissed"
                                             : "OnInterstitialAdDismissed");
    }
    object().destroy();
}

void DesktopAdCard::Click() {
    // A click neither waits for closable_ nor closes the card; the count goes on.
    if (closed_ || clicked_) {
        return;
    }
    clicked_ = true;
    if (report_) {
        report_(kind_ == Kind::RewardedVideo ? "OnRewardedVideoAdClicked"
                                             : "OnInterstitialAdClicked");
    }
}

}  // namespace engine
