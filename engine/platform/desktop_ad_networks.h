// The desktop host's simulated ad networks: what stands in for a phone's ad SDKs, so that
// every ad path of the game (a video watched to the end, closed early, failing to show, never
// ready) can be played and tested on a desktop, and seen in the window.
//
// What it guarantees:
// - The networks are those of the last configuration the game handed over ("initAds",
//   "refresh"); a text that is not an ads configuration is reported and changes nothing.
// - A network is ready for a kind of ad when the configuration gives it unit ids of that kind,
//   its simulated load is over, and the chosen ending is not "never ready". With the ending
//   "player" the load lasts the settings' loadSeconds of real time after the configuration;
//   the endings that decide every ad at once (scripts, tests) have no load.
// - A show answers with the notifications a real network sends, posted by name to the object
//   "AdsManager" (so they arrive in a later frame). With the ending "player" (a window's
//   default) the ad is a card over the window (desktop_ad_card.h) that the player closes: a
//   video sends "OnRewardedVideoAdDidRewardUser" when its count is over and
//   "OnRewardedVideoAdDismissed" at the close (closed early: only the dismiss); an
//   interstitial sends "OnInterstitialAdDismissed" at the close. With the other endings the
//   ad ends at once: watched to the end, the reward then the dismiss; closed early or failing
//   to show, only the dismiss; an interstitial sends "OnInterstitialAdDismissed", or
//   "OnInterstitialDidFailToPresentScreen" when it fails. One card at a time: a show while a
//   card is up fails to present.
// - "isNoAdsEnabled" answers false: the desktop host shows ads. A banner shown is a strip at
//   the bottom of the window, a native ad a card at the top (one per placement), each until
//   hidden; neither takes touches. "isBannerAdShown" answers from its own show and hide.
// - The settings come from records/desktop_ads.json in the content folder when it is there
//   (a broken file is reported, and the built-in values serve); the texts follow the device's
//   language.
#pragma once

#include "engine/platform/desktop_ad_card.h"
#include "engine/platform/native_activity.h"
#include "engine/scene/handle.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DesktopActivity;

// How every simulated ad ends: at once (the first four), or on the card the player closes.
enum class DesktopAdEnding { Watched, ClosedEarly, FailedToShow, NeverReady, Player };

// "watched", "closed", "failed", "never" or "player"; none for any other text.
std::optional<DesktopAdEnding> parseDesktopAdEnding(std::string_view text);

class DesktopAdNetworks {
public:
    // The object the notifications go to.
    static constexpr std::string_view kReceiver = "AdsManager";
    // The settings' file in the content folder.
    static constexpr std::string_view kSettingsFile = "records/desktop_ads.json";

    DesktopAdNetworks(NativeBridge& bridge, DesktopAdEnding ending);

    // Puts the ads methods of `host` in this object's hands; the object must outlive `host`'s
    // use of them (the activity owns it).
    void install(DesktopActivity& host);

    DesktopAdEnding ending() const { return ending_; }
    void setEnding(DesktopAdEnding ending) { ending_ = ending; }
    // The networks' keys of the current configuration, in order.
    std::vector<std::string> keys() const;
    bool bannerShown() const { return bannerShown_; }
    // The card on show, or none.
    DesktopAdCard* card() const { return card_.get(); }
    // The settings the networks run by (read from the content folder at the first use).
    const DesktopAdSettings& settings();
    // The texts in the device's language.
    const DesktopAdTexts& texts();

private:
    struct Network {
        std::string key;
        bool banner = false;
        bool interstitial = false;
        bool rewardedVideo = false;
        bool native = false;
        double readyAt = 0.0;  // real time when the simulated load is over
    };

    void configure(std::string_view method, const NativeArguments& arguments);
    const Network* find(const NativeArguments& arguments) const;
    bool ready(const NativeArguments& arguments, bool Network::*kind) const;
    void showInterstitial(const NativeArguments& arguments);
    void showRewardedVideo(const NativeArguments& arguments);
    // The card of an interstitial or a video for the player to close; false when none can be
    // made (no template, or one already up).
    bool showCard(DesktopAdCard::Kind kind, const std::string& network);
    // A strip or a card of `kind` (Banner or Native) made from `view`, kept across loads.
    Handle<SceneObject> showStill(const std::shared_ptr<const Template>& view,
                                  const std::string& network, bool native);
    void showBanner(const NativeArguments& arguments);
    void hideBanner();
    void showNative(const NativeArguments& arguments);
    void hideNative(const NativeArguments& arguments);
    void post(std::string_view method, std::string text = {});

    NativeBridge* bridge_;
    DesktopAdEnding ending_;
    std::vector<Network> networks_;
    bool bannerShown_ = false;
    std::optional<DesktopAdSettings> settings_;
    Handle<DesktopAdCard> card_;
    Handle<SceneObject> banner_;
    std::map<int, Handle<SceneObject>> natives_;  // by placement
};

}  // namespace engine
