// The desktop host's simulated ad networks: what stands in for a phone's ad SDKs, so that
// every ad path of the game (a video watched to the end, closed early, failing to show, never
// ready) can be played and tested on a desktop.
//
// What it guarantees:
// - The networks are those of the last configuration the game handed over ("initAds",
//   "refresh"); a text that is not an ads configuration is reported and changes nothing.
// - A network is ready for a kind of ad when the configuration gives it unit ids of that kind
//   and the chosen ending is not "never ready".
// - A show answers with the notifications a real network sends, posted by name to the object
//   "AdsManager" (so they arrive in a later frame): a rewarded video watched to the end sends
//   "OnRewardedVideoAdDidRewardUser" then "OnRewardedVideoAdDismissed"; closed early, or
//   failing to show, only the dismiss (no reward). An interstitial sends
//   "OnInterstitialAdDismissed", or "OnInterstitialDidFailToPresentScreen" when it fails.
// - "isNoAdsEnabled" answers false: the desktop host shows ads. The banner answers
//   "isBannerAdShown" from its own show and hide; native ads are only logged.
#pragma once

#include "engine/platform/native_activity.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DesktopActivity;

// How every simulated ad ends.
enum class DesktopAdEnding { Watched, ClosedEarly, FailedToShow, NeverReady };

// "watched", "closed", "failed" or "never"; none for any other text.
std::optional<DesktopAdEnding> parseDesktopAdEnding(std::string_view text);

class DesktopAdNetworks {
public:
    // The object the notifications go to.
    static constexpr std::string_view kReceiver = "AdsManager";

    DesktopAdNetworks(NativeBridge& bridge, DesktopAdEnding ending);

    // Puts the ads methods of `host` in this object's hands; the object must outlive `host`'s
    // use of them (the activity owns it).
    void install(DesktopActivity& host);

    DesktopAdEnding ending() const { return ending_; }
    void setEnding(DesktopAdEnding ending) { ending_ = ending; }
    // The networks' keys of the current configuration, in order.
    std::vector<std::string> keys() const;
    bool bannerShown() const { return bannerShown_; }

private:
    struct Network {
        std::string key;
        bool banner = false;
        bool interstitial = false;
        bool rewardedVideo = false;
        bool native = false;
    };

    void configure(std::string_view method, const NativeArguments& arguments);
    const Network* find(const NativeArguments& arguments) const;
    bool ready(const NativeArguments& arguments, bool Network::*kind) const;
    void showInterstitial(const NativeArguments& arguments);
    void showRewardedVideo(const NativeArguments& arguments);
    void post(std::string_view method, std::string text = {});

    NativeBridge* bridge_;
    DesktopAdEnding ending_;
    std::vector<Network> networks_;
    bool bannerShown_ = false;
};

}  // namespace engine
