/*
 * Answers the game's ads calls from a list of networks that the last good configuration filled.
 * install routes each method here; the show methods look the network up by the key in their first
 * argument, and ending_ then decides whether the outcome is posted at once or left to a card.
 * Interstitials and videos share the single card_, the banner has its own handle, and native ads
 * are held by placement. Settings are loaded at the first use and kept, and notifications leave
 * through the bridge.
 */
#include "engine/platform/desktop_ad_networks.h"

#include "engine/content/asset_cache.h"
#include "engine/log/log.h"
#include "engine/platform/desktop_activity.h"
#include "engine/platform/device_facts.h"
#include "engine/scene/runtime.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Whether `network[kind]` is an object whose "adsIds" is a non-empty array.
bool hasUnits(const nlohmann::json& network, const char* kind) {
    // A missing kind, a value of the wrong type and an empty array all read as "no ads of this
    // kind", not as an error: {"adsIds": ["a"]} gives true, {"adsIds": []} false.
    const auto found = network.find(kind);
    if (found == network.end() || !found->is_object()) {
        return false;
    }
    const auto units = found->find("adsIds");
    return units != found->end() && units->is_array() && !units->empty();
}

// Null when the index is past the end or the argument is not a text. The pointer leads into
// `arguments` and lasts no longer than they do.
const std::string* textArgument(const NativeArguments& arguments, std::size_t index) {
    return index < arguments.size() ? std::get_if<std::string>(&arguments[index]) : nullptr;
}

// A missing or non-integer second argument counts as placement 0. Show and hide both read it here,
// so they agree on the slot.
int placementArgument(const NativeArguments& arguments) {
    const int* placement = arguments.size() > 1 ? std::get_if<int>(&arguments[1]) : nullptr;
    return placement ? *placement : 0;
}

bool isChinese(SystemLanguage language) {
    return language == SystemLanguage::Chinese || language == SystemLanguage::ChineseSimplified ||
           language == SystemLanguage::ChineseTraditional;
}

// A copy of `view` at the current scene's root, kept across loads (an ad outlives the screen
// that asked for it); none, logged, when there is no view or it cannot be made.
SceneObject* makeView(Runtime& runtime, const std::shared_ptr<const Template>& view,
                      std::string_view what) {
    SceneObject* made = view ? view->makeCopy(runtime) : nullptr;
    if (!made) {
        log::error("desktop host: no {} to show (records/desktop_ads.json names none that loads)",
                   what);
        return nullptr;
    }
    runtime.keepAcrossLoads(*made);
    return made;
}

}  // namespace

// The match is exact and case-sensitive: "Watched" gives none.
std::optional<DesktopAdEnding> parseDesktopAdEnding(std::string_view text) {
    if (text == "watched") {
        return DesktopAdEnding::Watched;
    }
    if (text == "closed") {
        return DesktopAdEnding::ClosedEarly;
    }
    if (text == "failed") {
        return DesktopAdEnding::FailedToShow;
    }
    if (text == "never") {
        return DesktopAdEnding::NeverReady;
    }
    if (text == "player") {
        return DesktopAdEnding::Player;
    }
    return std::nullopt;
}

DesktopAdNetworks::DesktopAdNetworks(NativeBridge& bridge, DesktopAdEnding ending)
    : bridge_(&bridge), ending_(ending) {}

void DesktopAdNetworks::install(DesktopActivity& host) {
    for (const char* method : {"initAds", "refresh"}) {
        // `method` is captured as a pointer, which is sound because it points to a string literal.
        // The handlers also hold `this`.
        host.handleCall(method, [this, method](const NativeArguments& arguments) {
            configure(method, arguments);
        });
    }
    host.handleQuery("isNoAdsEnabled", [](const NativeArguments&) { return false; });
    // The member pointer tells ready() which flag of the network to test, so one function serves
    // each kind.
    host.handleQuery("isInterstitialAdReady", [this](const NativeArguments& arguments) {
        return ready(arguments, &Network::interstitial);
    });
    host.handleQuery("isRewardedVideoAdReady", [this](const NativeArguments& arguments) {
        return ready(arguments, &Network::rewardedVideo);
    });
    // Answers from the flag and not from the banner's handle, so a banner counts as shown even
    // when no view could be made for it.
    host.handleQuery("isBannerAdShown", [this](const NativeArguments&) { return bannerShown_; });
    host.handleCall("showBannerAd",
                    [this](const NativeArguments& arguments) { showBanner(arguments); });
    host.handleCall("hideBannerAd", [this](const NativeArguments&) { hideBanner(); });
    host.handleCall("showNativeAd",
                    [this](const NativeArguments& arguments) { showNative(arguments); });
    host.handleCall("hideNativeAd",
                    [this](const NativeArguments& arguments) { hideNative(arguments); });
    host.handleCall("showInterstitialAd",
                    [this](const NativeArguments& arguments) { showInterstitial(arguments); });
    host.handleCall("showRewardedVideoAd",
                    [this](const NativeArguments& arguments) { showRewardedVideo(arguments); });
}

std::vector<std::string> DesktopAdNetworks::keys() const {
    std::vector<std::string> found;
    for (const Network& network : networks_) {
        found.push_back(network.key);
    }
    return found;
}

void DesktopAdNetworks::configure(std::string_view method, const NativeArguments& arguments) {
    const std::string* text = textArgument(arguments, 0);
    // The last argument turns parse exceptions off: a malformed text gives a discarded value,
    // which is not an object and so ends in the error below.
    const nlohmann::json config =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto datas = config.is_object() ? config.find("adsDatas") : config.end();
    if (!config.is_object() || datas == config.end() || !datas->is_array()) {
        log::error("desktop host: {} was not given an ads configuration; the networks stay",
                   method);
        return;
    }
    // Each network loads its ads anew, for the settings' seconds of real time. The endings that
    // decide every ad at once (scripts, tests) decide readiness at once too: a script's taps
    // then never depend on how long the start's update check took.
    const float load = ending_ == DesktopAdEnding::Player ? settings().loadSeconds : 0.0f;
    // Taken once, so the networks of one configuration become ready together: at real time 10 with
    // a load of 1.5 s, at 11.5. With no load they are ready in the same frame, since ready()
    // compares with >=.
    const double readyAt = bridge_->runtime().clock().realTime() + load;
    std::vector<Network> networks;
    for (const nlohmann::json& data : *datas) {
        // An entry without a text key is skipped, and the others still count.
        if (!data.is_object() || !data.contains("key") || !data["key"].is_string()) {
            continue;
        }
        networks.push_back({data["key"].get<std::string>(), hasUnits(data, "bannerAds"),
                            hasUnits(data, "interstitialAds"), hasUnits(data, "rewardedVideoAds"),
                            hasUnits(data, "nativeAds"), readyAt});
    }
    // The list is replaced only once it is complete. This invalidates pointers that find()
    // returned, so none may be kept beyond a call. Ads already on screen are not touched.
    networks_ = std::move(networks);
    log::info("desktop host: {} with {} networks, ready in {} s", method, networks_.size(), load);
}

const DesktopAdNetworks::Network* DesktopAdNetworks::find(const NativeArguments& arguments) const {
    const std::string* key = textArgument(arguments, 0);
    for (const Network& network : networks_) {
        // With duplicate keys the first network wins; without a text key nothing matches.
        if (key && network.key == *key) {
            return &network;
        }
    }
    return nullptr;
}

bool DesktopAdNetworks::ready(const NativeArguments& arguments, bool Network::*kind) const {
    const Network* network = find(arguments);
    // True implies that the first argument is a text and names a known network. The show methods
    // rely on this when they dereference the key or the result of find() without a check of their
    // own.
    return network && network->*kind && ending_ != DesktopAdEnding::NeverReady &&
           bridge_->runtime().clock().realTime() >= network->readyAt;
}

const DesktopAdSettings& DesktopAdNetworks::settings() {
    if (!settings_) {
        // The built-in values go in before the load is tried, so a failed load is logged once and
        // not tried again. Later edits of the file are not seen in this run.
        settings_.emplace();
        AssetCache& assets = bridge_->runtime().system<AssetCache>();
        // A content folder without the file (a test's) runs on the built-in values.
        if (assets.resolve(kSettingsFile)) {
            if (const auto file = assets.load<DesktopAdSettings>(kSettingsFile)) {
                settings_ = *file;
            } else {
                log::error("desktop host: {} did not load; the built-in ad settings serve",
                           kSettingsFile);
            }
        }
    }
    return *settings_;
}

const DesktopAdTexts& DesktopAdNetworks::texts() {
    // The language is asked for at each call, but a card copies its texts in Setup and keeps them
    // while it is up.
    const bool chinese = isChinese(bridge_->runtime().system<DeviceFacts>().systemLanguage());
    return chinese ? settings().chinese : settings().english;
}

void DesktopAdNetworks::showInterstitial(const NativeArguments& arguments) {
    log::info("desktop host: {}", describeNativeCall("showInterstitialAd", arguments));
    const std::string* key = textArgument(arguments, 0);
    // The order matters: *key is read only after ready() has vouched for it, and showCard, which
    // puts the card up, runs only when the ad can be shown. Never ready, set to fail and no card
    // all end in the same notification.
    if (!ready(arguments, &Network::interstitial) || ending_ == DesktopAdEnding::FailedToShow ||
        (ending_ == DesktopAdEnding::Player &&
         !showCard(DesktopAdCard::Kind::Interstitial, *key))) {
        post("OnInterstitialDidFailToPresentScreen", "desktop host: no ad to show");
        return;
    }
    // Watched and ClosedEarly end alike for an interstitial. With Player the card reports the
    // dismiss itself.
    if (ending_ != DesktopAdEnding::Player) {
        post("OnInterstitialAdDismissed");
    }
}

void DesktopAdNetworks::showRewardedVideo(const NativeArguments& arguments) {
    log::info("desktop host: {}", describeNativeCall("showRewardedVideoAd", arguments));
    const bool isReady = ready(arguments, &Network::rewardedVideo);
    // If no card can be made, control falls through to the dismiss below, and no reward is sent
    // because the ending is not Watched.
    if (isReady && ending_ == DesktopAdEnding::Player &&
        showCard(DesktopAdCard::Kind::RewardedVideo, *textArgument(arguments, 0))) {
        return;  // the card reports the reward and the dismiss
    }
    if (isReady && ending_ == DesktopAdEnding::Watched) {
        post("OnRewardedVideoAdDidRewardUser");
    }
    // Closed early, failed or not ready: the video still ends with its dismiss, unpaid.
    post("OnRewardedVideoAdDismissed");
}

bool DesktopAdNetworks::showCard(DesktopAdCard::Kind kind, const std::string& network) {
    // Nothing here resets card_ after a close; the next ad can show because the handle reads as
    // empty once the card's object is gone.
    if (card_) {
        log::error("desktop host: an ad is already on show; this one cannot present");
        return false;
    }
    SceneObject* made = makeView(bridge_->runtime(), settings().adCard, "ad card");
    DesktopAdCard* card = made ? made->component<DesktopAdCard>() : nullptr;
    if (!card) {
        if (made) {
            log::error("desktop host: the ad card \"{}\" has no DesktopAdCard", made->path());
            // The copy has already been marked to survive scene loads, so without this it would
            // stay on screen with nothing to close it.
            made->destroy();
        }
        return false;
    }
    // The report captures the bridge and not `this`, so a card needs only the bridge to outlive
    // it.
    NativeBridge* bridge = bridge_;
    card->Setup(kind, network, settings(), texts(), [bridge](const std::string& method) {
        bridge->post({std::string(kReceiver), method, {}});
    });
    card_ = card;
    return true;
}

Handle<SceneObject> DesktopAdNetworks::showStill(const std::shared_ptr<const Template>& view,
                                                 const std::string& network, bool native) {
    SceneObject* made = makeView(bridge_->runtime(), view, native ? "native ad" : "banner");
    if (!made) {
        return {};
    }
    // Unlike showCard, a view without the component is still shown, just with nothing filled in.
    // The empty report is fine because stills never report.
    if (DesktopAdCard* card = made->component<DesktopAdCard>()) {
        card->Setup(native ? DesktopAdCard::Kind::Native : DesktopAdCard::Kind::Banner, network,
                    settings(), texts(), {});
    }
    return Handle<SceneObject>(made);
}

void DesktopAdNetworks::showBanner(const NativeArguments& arguments) {
    log::info("desktop host: {}", describeNativeCall("showBannerAd", arguments));
    const Network* network = find(arguments);
    // A banner needs only its unit ids: neither the load time nor the ending holds it back.
    bannerShown_ = network && network->banner;
    // While a strip is up, another show makes no second one.
    if (bannerShown_ && !banner_) {
        banner_ = showStill(settings().bannerAd, network->key, false);
    }
}

void DesktopAdNetworks::hideBanner() {
    bannerShown_ = false;
    // Null when no strip could be made or none was asked for, so hiding twice does no harm.
    if (SceneObject* banner = banner_.get()) {
        banner->destroy();
    }
    banner_ = {};
}

void DesktopAdNetworks::showNative(const NativeArguments& arguments) {
    log::info("desktop host: {}", describeNativeCall("showNativeAd", arguments));
    const Network* network = find(arguments);
    const int placement = placementArgument(arguments);
    // The lookup creates an empty entry for a new placement. A taken placement keeps its ad, while
    // an empty handle, as a failed showStill leaves it, lets the next show try again.
    if (!ready(arguments, &Network::native) || natives_[placement]) {
        return;
    }
    natives_[placement] = showStill(settings().nativeAd, network->key, true);
}

void DesktopAdNetworks::hideNative(const NativeArguments& arguments) {
    // Uses find, not the index operator, so hiding an unknown placement adds no entry.
    const auto found = natives_.find(placementArgument(arguments));
    if (found == natives_.end()) {
        return;
    }
    if (SceneObject* native = found->second.get()) {
        native->destroy();
    }
    natives_.erase(found);
}

void DesktopAdNetworks::post(std::string_view method, std::string text) {
    bridge_->post({std::string(kReceiver), std::string(method), std::move(text)});
}

}  // namespace engine
