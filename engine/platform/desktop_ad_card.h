// The desktop host's ads on screen: the card of an interstitial or a rewarded video that
// covers the window, and the settings the simulated networks run by.
//
// A card counts down its seconds on real time (an ad runs while the game stands still). An
// interstitial's close button comes when the count reaches 0. A rewarded video's close button
// comes after `closeAfterSeconds`, before the count is over: closing then earns nothing; at
// the end of the count the reward is earned (the card says so) and reported at once, and the
// close reports the dismiss. So the notifications go in the order a phone's network sends
// them: a click on the poster (once), the reward (when earned) before the dismiss, the dismiss
// once, when the player closes.
//
// The same component, as Banner or Native, fills the banner strip and the native card (no
// count, no close). The card's look is content (a template whose root carries DesktopAdCard); its
// texts come in both languages from the settings and follow the device's language.
#pragma once

#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class TextLabel;

// The words an ad card and the banner and native cards show, in one language.
struct DesktopAdTexts {
    std::string advertisement = "Advertisement";
    std::string interstitial = "Interstitial";
    std::string rewardedVideo = "Rewarded video";
    std::string closeIn = "Close in {0}";
    std::string rewardIn = "Reward in {0}";
    std::string rewardEarned = "Reward earned!";
    std::string closeNoReward = "Closing now earns nothing";
    std::string nativeAd = "Sponsored";
};

// What the simulated networks run by (the packaged records/desktop_ads.json). The values
// here serve a content folder without that file (a test's): networks ready at once, no views.
struct DesktopAdSettings {
    // Seconds a network takes to load its ads after a configuration, before it is ready.
    float loadSeconds = 0.0f;
    float interstitialSeconds = 5.0f;
    float rewardedVideoSeconds = 6.0f;
    // When a rewarded video's close button comes (it may then be closed early, unpaid).
    float closeAfterSeconds = 2.0f;
    std::shared_ptr<const Template> adCard;
    std::shared_ptr<const Template> bannerAd;
    std::shared_ptr<const Template> nativeAd;
    DesktopAdTexts english;
    DesktopAdTexts chinese;
};

class DesktopAdCard : public Component {
public:
    // A banner strip and a native card only show what they are and never close themselves.
    enum class Kind { Interstitial, RewardedVideo, Banner, Native };
    // The card's reports: a notification's name, posted to the ads manager by the caller.
    using Report = std::function<void(const std::string& method)>;

    // ---- configured (the template) ----
    Handle<TextLabel> headerLabel;     // "Advertisement"
    Handle<TextLabel> kindLabel;       // the kind and the network's key
    Handle<TextLabel> countdownLabel;  // the seconds left
    Handle<TextLabel> hintLabel;       // what the count is for, or the reward earned
    Handle<SceneObject> closeButton;   // hidden until the card may be closed

    // Starts the card: its kind, the network shown, its seconds and its texts.
    void Setup(Kind kind, const std::string& network, const DesktopAdSettings& settings,
               const DesktopAdTexts& texts, Report report);
    // The close button's action: the dismiss (once), and the card goes.
    void Close();
    // The poster's action: the ad's click notification, once per card (a phone's network
    // would open the advertiser's page; the desktop opens nothing).
    void Click();

    bool closable() const { return closable_; }
    bool rewardEarned() const { return earned_; }

    void onFrame() override;

private:
    void Refresh();

    Kind kind_ = Kind::Interstitial;
    DesktopAdTexts texts_;
    Report report_;
    float seconds_ = 0.0f;
    float closeAfter_ = 0.0f;
    float elapsed_ = 0.0f;
    bool closable_ = false;
    bool earned_ = false;
    bool closed_ = false;
    bool clicked_ = false;
};

// Fills "{0}" of `format` with `seconds` rounded up (a count of 4.2 s reads 5).
std::string fillCountdown(const std::string& format, float seconds);

}  // namespace engine
