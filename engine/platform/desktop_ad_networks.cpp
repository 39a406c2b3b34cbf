#include "engine/platform/desktop_ad_networks.h"

#include "engine/log/log.h"
#include "engine/platform/desktop_activity.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Whether `network[kind]` is an object whose "adsIds" is a non-empty array.
bool hasUnits(const nlohmann::json& network, const char* kind) {
    const auto found = network.find(kind);
    if (found == network.end() || !found->is_object()) {
        return false;
    }
    const auto units = found->find("adsIds");
    return units != found->end() && units->is_array() && !units->empty();
}

const std::string* textArgument(const NativeArguments& arguments, std::size_t index) {
    return index < arguments.size() ? std::get_if<std::string>(&arguments[index]) : nullptr;
}

}  // namespace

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
    return std::nullopt;
}

DesktopAdNetworks::DesktopAdNetworks(NativeBridge& bridge, DesktopAdEnding ending)
    : bridge_(&bridge), ending_(ending) {}

void DesktopAdNetworks::install(DesktopActivity& host) {
    for (const char* method : {"initAds", "refresh"}) {
        host.handleCall(method, [this, method](const NativeArguments& arguments) {
            configure(method, arguments);
        });
    }
    host.handleQuery("isNoAdsEnabled", [](const NativeArguments&) { return false; });
    host.handleQuery("isInterstitialAdReady", [this](const NativeArguments& arguments) {
        return ready(arguments, &Network::interstitial);
    });
    host.handleQuery("isRewardedVideoAdReady", [this](const NativeArguments& arguments) {
        return ready(arguments, &Network::rewardedVideo);
    });
    host.handleQuery("isBannerAdShown", [this](const NativeArguments&) { return bannerShown_; });
    host.handleCall("showBannerAd", [this](const NativeArguments& arguments) {
        const Network* network = find(arguments);
        bannerShown_ = network && network->banner;
        log::info("desktop host: {}", describeNativeCall("showBannerAd", arguments));
    });
    host.handleCall("hideBannerAd", [this](const NativeArguments&) { bannerShown_ = false; });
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
    const nlohmann::json config =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto datas = config.is_object() ? config.find("adsDatas") : config.end();
    if (!config.is_object() || datas == config.end() || !datas->is_array()) {
        log::error("desktop host: {} was not given an ads configuration; the networks stay",
                   method);
        return;
    }
    std::vector<Network> networks;
    for (const nlohmann::json& data : *datas) {
        if (!data.is_object() || !data.contains("key") || !data["key"].is_string()) {
            continue;
        }
        networks.push_back({data["key"].get<std::string>(), hasUnits(data, "bannerAds"),
                            hasUnits(data, "interstitialAds"), hasUnits(data, "rewardedVideoAds"),
                            hasUnits(data, "nativeAds")});
    }
    networks_ = std::move(networks);
    log::info("desktop host: {} with {} networks", method, networks_.size());
}

const DesktopAdNetworks::Network* DesktopAdNetworks::find(const NativeArguments& arguments) const {
    const std::string* key = textArgument(arguments, 0);
    for (const Network& network : networks_) {
        if (key && network.key == *key) {
            return &network;
        }
    }
    return nullptr;
}

bool DesktopAdNetworks::ready(const NativeArguments& arguments, bool Network::*kind) const {
    const Network* network = find(arguments);
    return network && network->*kind && ending_ != DesktopAdEnding::NeverReady;
}

void DesktopAdNetworks::showInterstitial(const NativeArguments& arguments) {
    log::info("desktop host: {}", describeNativeCall("showInterstitialAd", arguments));
    if (!ready(arguments, &Network::interstitial) || ending_ == DesktopAdEnding::FailedToShow) {
        post("OnInterstitialDidFailToPresentScreen", "desktop host: no ad to show");
        return;
    }
    post("OnInterstitialAdDismissed");
}

void DesktopAdNetworks::showRewardedVideo(const NativeArguments& arguments) {
    log::info("desktop host: {}", describeNativeCall("showRewardedVideoAd", arguments));
    if (ready(arguments, &Network::rewardedVideo) && ending_ == DesktopAdEnding::Watched) {
        post("OnRewardedVideoAdDidRewardUser");
    }
    // Closed early, failed or not ready: the video still ends with its dismiss, unpaid.
    post("OnRewardedVideoAdDismissed");
}

void DesktopAdNetworks::post(std::string_view method, std::string text) {
    bridge_->post({std::string(kReceiver), std::string(method), std::move(text)});
}

}  // namespace engine
