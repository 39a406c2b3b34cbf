/*
 * Settles which ads configuration is in force, picks a network by weight for each show and passes
 * the request to the native activity. At start-up a custom configuration ends the search;
 * otherwise a stored or built-in one is loaded, the ads host may replace it with a higher version,
 * and the activity is then initialised with the outcome. Interstitial and rewarded shows leave
 * their completion in callback_ and clear the flags of the previous show. The notifications that
 * follow set those flags, and a dismissal or failure hands the result to the completion. Both
 * kinds share the one callback_, so one pending completion is held at a time.
 */
#include "framework/bridge/ads_manager.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/platform/web_types.h"
#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"
#include "framework/bridge/analytics_manager.h"
#include "framework/manager/custom_settings.h"
#include "framework/manager/torvin_manager.h"
#include "framework/utils/json_text.h"
#include "framework/utils/torvin_utils.h"
#include "framework/utils/web_request.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace torvin::bridge {
namespace {

using manager::TorvinManager;

// The notifications are registered under these exact names, so whoever calls them by name depends
// on the spelling.
const auto registered =
    engine::registerComponent<AdsManager>("AdsManager")
        .field("rewardPlayer", &AdsManager::rewardPlayer)
        .field("adsClicked", &AdsManager::adsClicked)
        .operation("OnInterstitialDidFailToPresentScreen",
                   &AdsManager::OnInterstitialDidFailToPresentScreen)
        .operation("OnInterstitialAdClicked", &AdsManager::OnInterstitialAdClicked)
        .operation("OnInterstitialAdDismissed", &AdsManager::OnInterstitialAdDismissed)
        .operation("OnRewardedVideoAdDidRewardUser", &AdsManager::OnRewardedVideoAdDidRewardUser)
        .operation("OnRewardedVideoAdClicked", &AdsManager::OnRewardedVideoAdClicked)
        .operation("OnRewardedVideoAdDismissed", &AdsManager::OnRewardedVideoAdDismissed)
        .operation("OnAdsDismissed", &AdsManager::OnAdsDismissed);

// Where a refused configuration is said to come from, in faults.
constexpr const char* kServerAnswer = "the ads host's answer";
constexpr const char* kStoredConfig = "the preference PLAYER_PREF_ADS_CONFIG_KEY";

void logFaults(const engine::ContentFaults& faults) {
    for (const engine::ContentFault& fault : faults.list()) {
        engine::log::error("AdsManager: refused {}", fault.text());
    }
}

// A configuration read from `text`, or none with its faults logged.
std::optional<AdsConfig> parseConfig(std::string_view text, const char* where) {
    // The faults are collected locally and logged only on refusal; the caller just learns that
    // there is no configuration.
    engine::ContentFaults faults;
    std::optional<AdsConfig> config = AdsConfig::FromJson(text, where, faults);
    if (!config) {
        logFaults(faults);
    }
    return config;
}

// Every network of the configuration, in order.
std::vector<const AdsData*> allNetworks(const std::optional<AdsConfig>& config) {
    // The pointers lead into `config`, so they must be used before it is assigned anew.
    std::vector<const AdsData*> networks;
    if (config) {
        for (const AdsData& network : config->adsDatas) {
            networks.push_back(&network);
        }
    }
    return networks;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// AdsResult

std::optional<AdsResult> AdsResult::FromJson(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object.
    // Broken JSON and valid JSON of another kind therefore both end in the return below.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) {
        return std::nullopt;
    }
    AdsResult result;
    // Walks name and member pointer pairs, so both flags follow one rule: an absent one keeps its
    // default, while one that is not a boolean, such as 1, refuses the whole result.
    for (auto [name, field] :
         {std::pair{"clicked", &AdsResult::clicked}, std::pair{"rewarded", &AdsResult::rewarded}}) {
        const auto found = document.find(name);
        if (found == document.end()) {
            continue;
        }
        if (!found->is_boolean()) {
            return std::nullopt;
        }
        result.*field = found->get<bool>();
    }
    return result;
}

std::string AdsResult::ToJson() const {
    return nlohmann::ordered_json{{"clicked", clicked}, {"rewarded", rewarded}}.dump();
}

// ---------------------------------------------------------------------------------------
// Start-up

void AdsManager::onFirstActive() {
    Initialize();
}

void AdsManager::Initialize() {
    if (initialized_) {
        return;
    }
    // Set before the wait below, so a second call during it does not start another round of
    // loading.
    initialized_ = true;
    // The custom settings file may still be on its way; its configuration wins over every
    // other, so the choice waits for the read to end.
    const engine::Handle<AdsManager> self(this);
    // The callbacks hold a handle and not `this`, because the component may be gone by the time
    // the read or the request ends; each looks it up again before use.
    manager::CustomSettings::WhenReadEnded(runtime(), [self] {
        AdsManager* ads = self.get();
        if (!ads) {
            return;
        }
        const manager::CustomSettings* custom =
            manager::CustomSettings::customSettings(ads->runtime());
        // A custom configuration is final: neither the stored one nor the ads host is consulted
        // after it.
        if (custom && custom->adsConfig) {
            ads->adsConfig = custom->adsConfig;
            engine::log::info("custom adsconfig's version is {}", custom->adsConfig->version);
            return;
        }
        ads->LoadLocalConfig();
        // initAds waits for the check to end, so the activity receives the configuration that won,
        // be it the local one or the host's newer one.
        ads->CheckUpdateConfig([self] {
            if (AdsManager* live = self.get()) {
                TorvinUtils::CallNativeActivity(live->runtime(), "initAds", {live->ConfigJson()});
            }
        });
    });
}

// Tries the stored download first and the settings' configuration second. With neither, adsConfig
// is left as it was.
void AdsManager::LoadLocalConfig() {
    const std::string stored =
        runtime().system<engine::Preferences>().getString(PLAYER_PREF_ADS_CONFIG_KEY);
    if (!stored.empty()) {
        if (std::optional<AdsConfig> config = parseConfig(stored, kStoredConfig)) {
            adsConfig = std::move(config);
            return;
        }
        // A stored download that no longer parses: the settings asset's configuration serves.
    }
    if (const TorvinManager* hub = TorvinManager::instance()) {
        if (const AdsConfig* settings = hub->adsConfig()) {
            // This is a copy, so a later update replaces the manager's configuration and leaves
            // the settings' own one untouched.
            adsConfig = *settings;
        }
    }
}

// Builds the query of the update request. A missing game id is still sent, as an empty value,
// while an empty channel is left out altogether.
std::string AdsManager::UpdateQuery() const {
    const TorvinManager* hub = TorvinManager::instance();
    engine::FormFields fields = {{"appid", hub ? hub->gameId().value_or("") : ""},
                                 {"platform", "android"}};
    const std::string channel = hub ? hub->adsChannel().value_or("") : "";
    if (!channel.empty()) {
        fields.emplace_back("channel", channel);
    }
    return engine::encodeForm(fields);
}

// `completion` runs whether or not a newer configuration was found, because start-up continues
// from it. Without a hub or a web requester it runs at once, before this method returns.
void AdsManager::CheckUpdateConfig(std::function<void()> completion) {
    const TorvinManager* hub = TorvinManager::instance();
    utils::WebRequest* web = TorvinManager::webRequest();
    if (!hub || !web) {
        completion();
        return;
    }
    const engine::Handle<AdsManager> self(this);
    web->HttpGet(hub->adsHostUrl(), UpdateQuery(),
                 [self, completion = std::move(completion)](
                     const std::optional<engine::WebResponse>& response) {
                     // A missing response and a status of 400 or above both become "no body",
                     // which OnUpdateAnswer ignores, so the current configuration stays.
                     if (AdsManager* ads = self.get()) {
                         if (!response) {
                             ads->OnUpdateAnswer(std::nullopt);
                         } else if (response->status >= 400) {
                             engine::log::error("AdsManager: the ads host answered status {}",
                                                response->status);
                             ads->OnUpdateAnswer(std::nullopt);
                         } else {
                             ads->OnUpdateAnswer(response->text());
                         }
                     }
                     // Stands outside the check above, so it runs even when the manager is gone;
                     // the completion has to guard itself.
                     completion();
                 });
}

void AdsManager::OnUpdateAnswer(const std::optional<std::string>& body) {
    if (!body || body->empty()) {
        return;
    }
    std::optional<AdsConfig> config = parseConfig(*body, kServerAnswer);
    if (!config) {
        return;
    }
    // Only a strictly higher version wins: with version 3 in force an answer of 3 is dropped and
    // one of 4 is taken. With no configuration in force, any version is accepted.
    if (adsConfig && config->version <= adsConfig->version) {
        engine::log::info("AdsManager: the ads host's version {} is not above {}", config->version,
                          adsConfig->version);
        return;
    }
    // The answer is stored as received, not rewritten through ToJson, so members this code does
    // not know survive in the preference. It is stored only after it has parsed and won, which
    // keeps a refused answer from displacing the earlier download.
    runtime().system<engine::Preferences>().setString(PLAYER_PREF_ADS_CONFIG_KEY, *body);
    adsConfig = std::move(config);
}

// Without a configuration this is still a valid document, {"version":0,"adsDatas":[]}.
std::string AdsManager::ConfigJson() const {
    return adsConfig ? adsConfig->ToJson() : AdsConfig{}.ToJson();
}

// ---------------------------------------------------------------------------------------
// The weighted choice

int AdsManager::ChooseByWeight(const std::vector<AdsIds>& ids, std::int64_t r) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].adsIds.empty()) {
            continue;
        }
        if (r < total + ids[i].weight) {
            return static_cast<int>(i);
        }
        total += ids[i].weight;
    }
    // Reached when `r` is not below the usable total, and so also when that total is 0.
    return -1;
}

int AdsManager::GetAdsByWeight(const std::vector<AdsIds>& ids) {
    // The sum is 64 bits wide so that several large 32-bit weights cannot overflow it. It must
    // leave out the same entries as ChooseByWeight, or draws would fall past the last span.
    std::int64_t sum = 0;
    for (const AdsIds& entry : ids) {
        if (!entry.adsIds.empty()) {
            sum += entry.weight;
        }
    }
    // The runtime's draw takes an int range; sums beyond it (absurd weights) are clamped.
    const int bound =
        static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
    // When no weight is left there is nothing to draw from; r is then 0, and with all usable
    // weights 0 ChooseByWeight answers -1.
    const int r = bound > 0 ? runtime().random().range(0, bound) : 0;
    return ChooseByWeight(ids, r);
}

// ---------------------------------------------------------------------------------------
// Shows

bool AdsManager::noAds() const {
    // Ads count as switched off while the hub's timer is above zero; without a hub they do not.
    const TorvinManager* hub = TorvinManager::instance();
    return hub && hub->noAdsTimer > 0.0f;
}

// Asks the activity about each network in turn, `query` being the name of the question, and keeps
// the order of the configuration. The result points into adsConfig, so use it at once and do not
// store it.
std::vector<const AdsData*> AdsManager::ReadyNetworks(std::string_view query, int placement) {
    std::vector<const AdsData*> ready;
    if (!adsConfig || !TorvinUtils::GetNativeActivity(runtime())) {
        return ready;
    }
    for (const AdsData& network : adsConfig->adsDatas) {
        if (TorvinUtils::AskNativeActivity(runtime(), query, {network.key, placement})) {
            ready.push_back(&network);
        }
    }
    return ready;
}

// Draws one network and asks the activity to show its ad. `kind` names the AdsIds member to weigh,
// which lets banner, interstitial, rewarded and native ads share this code.
void AdsManager::ShowChosen(const std::vector<const AdsData*>& networks, AdsIds AdsData::*kind,
                            std::string_view method, int placement) {
    // Filled in step with `networks`, entry for entry, so the index drawn from `ids` also finds
    // the network whose key is sent.
    std::vector<AdsIds> ids;
    ids.reserve(networks.size());
    for (const AdsData* network : networks) {
        ids.push_back(network->*kind);
    }
    const int chosen = GetAdsByWeight(ids);
    if (chosen < 0) {
        return;
    }
    TorvinUtils::CallNativeActivity(runtime(), method,
                                    {networks[static_cast<std::size_t>(chosen)]->key, placement});
}

void AdsManager::ShowBannerAd(int placement) {
    // A banner already on screen stays, and a repeated call does not count as another show in the
    // analytics.
    if (!TorvinUtils::GetNativeActivity(runtime()) || IsBannerAdShown()) {
        return;
    }
    OnAdsShow("Banner");
    // The draw runs over all configured networks; unlike interstitials and rewarded videos,
    // banners are not asked about readiness first.
    ShowChosen(allNetworks(adsConfig), &AdsData::bannerAds, "showBannerAd", placement);
}

bool AdsManager::IsBannerAdShown() {
    return TorvinUtils::AskNativeActivity(runtime(), "isBannerAdShown");
}

void AdsManager::HideBannerAd() {
    TorvinUtils::CallNativeActivity(runtime(), "hideBannerAd");
}

bool AdsManager::IsInterstitialAdReady(int placement) {
    // The timer is checked first, so the activity is not questioned while ads are switched off.
    return !noAds() && !ReadyNetworks("isInterstitialAdReady", placement).empty();
}

void AdsManager::ShowInterstitialAd(Completion completion, int placement) {
    // When nothing is ready `completion` is dropped without being called, so a caller that depends
    // on it should check readiness beforehand.
    if (!IsInterstitialAdReady(placement)) {
        return;
    }
    adsClicked = false;
    // Kept before the activity is called, so that a notification of this show finds its
    // completion. It replaces a completion still waiting from an earlier show.
    callback_ = std::move(completion);
    OnAdsShow("Interstitial");
    // The networks are asked again here, as the check above yields only yes or no; the draw is
    // then among the ready ones alone.
    ShowChosen(ReadyNetworks("isInterstitialAdReady", placement), &AdsData::interstitialAds,
               "showInterstitialAd", placement);
}

bool AdsManager::IsRewardedVideoAdReady(int placement) {
    // The no-ads timer plays no part here, so rewarded videos stay available while it runs.
    return !ReadyNetworks("isRewardedVideoAdReady", placement).empty();
}

void AdsManager::ShowRewardedVideoAd(Completion completion, int placement) {
    if (!IsRewardedVideoAdReady(placement)) {
        return;
    }
    callback_ = std::move(completion);
    // Both flags are cleared for each show; a reward left over from the previous video would
    // otherwise make this dismissal report success.
    rewardPlayer = false;
    adsClicked = false;
    OnAdsShow("RewardedVideo");
    ShowChosen(ReadyNetworks("isRewardedVideoAdReady", placement), &AdsData::rewardedVideoAds,
               "showRewardedVideoAd", placement);
}

void AdsManager::ShowNativeAd(int placement) {
    // Native ads respect the no-ads timer, but send no analytics event and take no completion.
    if (noAds() || !adsConfig) {
        return;
    }
    ShowChosen(allNetworks(adsConfig), &AdsData::nativeAds, "showNativeAd", placement);
}

void AdsManager::HideNativeAd(int placement) {
    TorvinUtils::CallNativeActivity(runtime(), "hideNativeAd", {std::string(), placement});
}

void AdsManager::Refresh() {
    // Sends the configuration in force now, in the same form that initAds receives.
    TorvinUtils::CallNativeActivity(runtime(), "refresh", {ConfigJson()});
}

bool AdsManager::NoAdsEnabled() {
    return TorvinUtils::AskNativeActivity(runtime(), "isNoAdsEnabled");
}

// ---------------------------------------------------------------------------------------
// Analytics

void AdsManager::OnAdsShow(std::string_view adType) {
    // Without an analytics manager the event is simply not sent; the show goes ahead regardless.
    if (analytics::AnalyticsManager* analytics = TorvinManager::analyticsManager()) {
        analytics->CustomEvent("adsShow", {{"adType", std::string(adType)}});
    }
}

void AdsManager::OnRewardedVideoResult(bool result) {
    if (analytics::AnalyticsManager* analytics = TorvinManager::analyticsManager()) {
        // The value travels as the text "true" or "false", not as a boolean.
        analytics->CustomEvent("rewardedVideoResult",
                               {{"rewardedVideoResult", result ? "true" : "false"}});
    }
}

// ---------------------------------------------------------------------------------------
// Notifications

void AdsManager::Complete(bool result) {
    // Taken away before the call: the completion may show the next ad (and so set a new
    // completion), and a later notification of this same show must find nothing to call.
    Completion completion = std::exchange(callback_, nullptr);
    // Empty when no show is waiting, for instance on a second notification of one already
    // completed; then nothing happens.
    if (completion) {
        completion(result);
    }
}

void AdsManager::OnInterstitialDidFailToPresentScreen(const std::string& text) {
    engine::log::error("AdsManager: the interstitial failed to show: {}", text);
    // A failed interstitial reports false, the same result as one dismissed without a click.
    Complete(false);
}

void AdsManager::OnInterstitialAdClicked(const std::string&) {
    // Just noted here; the completion hears of the click when the interstitial is dismissed.
    adsClicked = true;
}

void AdsManager::OnInterstitialAdDismissed(const std::string&) {
    // For an interstitial the result means "was clicked"; for a rewarded video it means "was
    // rewarded".
    Complete(adsClicked);
}

void AdsManager::OnRewardedVideoAdDidRewardUser(const std::string&) {
    // Has to arrive before the dismissal, which reads the flag and ends the show.
    rewardPlayer = true;
}

void AdsManager::OnRewardedVideoAdClicked(const std::string&) {
    adsClicked = true;
}

void AdsManager::OnRewardedVideoAdDismissed(const std::string&) {
    Complete(rewardPlayer);
}

void AdsManager::OnAdsDismissed(const std::string& text) {
    engine::log::info("Callback from iOS ... {}", text);
    // This notification carries its outcome in the text, so the flags set by the separate
    // notifications are not consulted.
    const std::optional<AdsResult> result = AdsResult::FromJson(text);
    if (!result) {
        engine::log::error("AdsManager: OnAdsDismissed text is not an AdsResult: {}", text);
        return;
    }
    // Complete empties callback_, so a repeated notification stops here and the reward is not
    // counted twice in the analytics.
    if (!callback_) {
        return;
    }
    if (result->rewarded) {
        OnRewardedVideoResult(true);
    }
    Complete(result->rewarded);
}

}  // namespace torvin::bridge
