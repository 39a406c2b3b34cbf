// AdsManager: the game's only door to advertising. It owns the ads configuration, keeps it up
// to date from the maker's server, hands it to the native activity, and shows banners,
// interstitials, rewarded videos and native ads, choosing one network per request with a
// weighted draw. The hub adds it to its child object "AdsManager", the object the activity
// sends its notifications to; docs/ads.md has the whole flow.
//
// Guarantees:
// - Start-up picks one configuration: the custom settings file's (then nothing is asked of the
//   server and "initAds" is never sent), else the stored download under
//   PLAYER_PREF_ADS_CONFIG_KEY, else the settings asset's. It waits for the custom settings
//   read under way to end first, so a packaged file always wins.
// - Without a custom configuration, "initAds" is sent exactly once per start, after the update
//   check has ended in any way (answer, refusal, network error, no web request, no hub).
// - A server answer replaces the configuration only when it parses as a whole and its version
//   is strictly higher; anything else (empty, not JSON, wrong types, an error status, an older
//   or equal version) leaves it as it was, with a log line for what was refused.
// - A completion runs at most once per show: whichever notification ends the show takes the
//   completion away before calling it, so a second dismiss of the same ad finds none. A new
//   show replaces a completion still pending; the replaced one never runs.
// - No interstitial and no native ad while noAds(); rewarded videos are not affected.
#pragma once

#include "framework/bridge/ads_config.h"

#include "engine/scene/component.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvin::bridge {

// The text of the "OnAdsDismissed" notification.
struct AdsResult {
    bool clicked = false;
    bool rewarded = false;

    // Reads `{"clicked": bool, "rewarded": bool}`; none for any other text (a member left out
    // stays false).
    static std::optional<AdsResult> FromJson(std::string_view text);
    // The compact JSON, fields in order.
    std::string ToJson() const;
};

class AdsManager : public engine::Component {
public:
    // The key of the stored-preference text that holds the last downloaded configuration.
    static constexpr std::string_view PLAYER_PREF_ADS_CONFIG_KEY = "PLAYER_PREF_ADS_CONFIG_KEY";

    using Completion = std::function<void(bool)>;

    // ---- working ----
    // The current configuration; none until start-up has found one.
    std::optional<AdsConfig> adsConfig;
    // Set when the activity reports the reward earned / a click, for the show under way.
    bool rewardPlayer = false;
    bool adsClicked = false;

    // True while the hub's ad-free timer runs.
    bool noAds() const;
    // Whether a completion waits for the show under way.
    bool hasPendingCallback() const { return static_cast<bool>(callback_); }

    // ---- start-up ----
    // Runs once, at the first activation: picks the configuration, then checks for an update.
    void Initialize();
    // Asks the ads host for a newer configuration; `completion` runs once when that has ended.
    void CheckUpdateConfig(std::function<void()> completion);
    // The stored download, else the settings asset's configuration.
    void LoadLocalConfig();
    // The update check's query: "appid=...&platform=android[&channel=...]".
    std::string UpdateQuery() const;

    // ---- shows ----
    void ShowBannerAd(int placement);
    bool IsBannerAdShown();
    void HideBannerAd();
    bool IsInterstitialAdReady(int placement);
    void ShowInterstitialAd(Completion completion, int placement);
    bool IsRewardedVideoAdReady(int placement);
    void ShowRewardedVideoAd(Completion completion, int placement);
    void ShowNativeAd(int placement);
    void HideNativeAd(int placement);
    // Sends the current configuration to the activity again ("refresh").
    void Refresh();
    // The activity's "isNoAdsEnabled" (true without an activity).
    bool NoAdsEnabled();

    // The weighted choice: a position in `ids` or -1. Each entry with unit ids owns the draws
    // [T, T + weight) of a uniform r in [0, S), S the sum of those weights, in list order.
    int GetAdsByWeight(const std::vector<AdsIds>& ids);
    // The same with a given draw r (0 <= r < S), for the choice's own checks.
    static int ChooseByWeight(const std::vector<AdsIds>& ids, std::int64_t r);

    // ---- analytics ----
    void OnAdsShow(std::string_view adType);
    void OnRewardedVideoResult(bool result);

    // ---- the activity's notifications ----
    void OnInterstitialDidFailToPresentScreen(const std::string& text);
    void OnInterstitialAdClicked(const std::string& text);
    void OnInterstitialAdDismissed(const std::string& text);
    void OnRewardedVideoAdDidRewardUser(const std::string& text);
    void OnRewardedVideoAdClicked(const std::string& text);
    void OnRewardedVideoAdDismissed(const std::string& text);
    void OnAdsDismissed(const std::string& text);

    void onFirstActive() override;

private:
    // The configuration as JSON ("{}"-like default when there is none).
    std::string ConfigJson() const;
    // The answer of the update check.
    void OnUpdateAnswer(const std::optional<std::string>& body);
    // The networks that answer `query` true for `placement`, in configuration order.
    std::vector<const AdsData*> ReadyNetworks(std::string_view query, int placement);
    // Picks among `networks` by their `kind` units and sends `method`(key, placement).
    void ShowChosen(const std::vector<const AdsData*>& networks, AdsIds AdsData::*kind,
                    std::string_view method, int placement);
    // Takes the pending completion away and calls it with `result`.
    void Complete(bool result);

    Completion callback_;
    bool initialized_ = false;
};

}  // namespace torvin::bridge
