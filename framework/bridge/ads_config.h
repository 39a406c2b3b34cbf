// The ads configuration: which ad networks exist, their ad unit ids and their weights.
//
// The same records are the settings asset's built-in configuration, the custom settings
// file's "adsConfig", what the maker's server answers and what is handed to the native
// activity, so the field names are the JSON names and never change. Plain data: choosing a
// network and talking to the activity belong to the ads manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvin::bridge {

// The ad units of one network for one kind of ad.
struct AdsIds {
    // Relative weight of this network for this kind of ad.
    std::int32_t weight = 0;
    // Ad unit ids; an empty list takes the network out of the draw for this kind.
    std::vector<std::string> adsIds;
};

// One ad network.
struct AdsData {
    std::string key;    // the network's key, the only identifier sent in show calls
    std::string appid;  // the network's application id (for the activity)
    AdsIds bannerAds;
    AdsIds interstitialAds;
    AdsIds rewardedVideoAds;
    AdsIds nativeAds;
    AdsIds splashAds;
};

struct AdsConfig {
    // A higher version replaces a lower one.
    std::int32_t version = 0;
    // The networks, in the order every walk over them takes.
    std::vector<AdsData> adsDatas;
};

}  // namespace torvin::bridge
