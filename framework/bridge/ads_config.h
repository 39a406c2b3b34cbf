// The ads configuration: which ad networks exist, their ad unit ids and their weights.
//
// The same records are the settings asset's built-in configuration, the custom settings
// file's "adsConfig", what the maker's server answers and what is handed to the native
// activity, so the field names are the JSON names and never change. Plain data and its JSON
// reading: choosing a network and talking to the activity belong to the ads manager.
#pragma once

#include "engine/content/content_fault.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

    // Reads a configuration from JSON text, the form the maker's server answers and the
    // custom settings file holds. A member left out keeps its default and a member it does
    // not know is ignored (a newer server may send more); a member of the wrong type is a
    // fault at its JSON path within `file` (`at`: where the text's value sits in the file),
    // and then there is no configuration.
    static std::optional<AdsConfig> FromJson(std::string_view text, const std::string& file,
                                             engine::ContentFaults& faults,
                                             std::string_view at = "$");
    // The compact JSON, every field written in declaration order: what the activity and the
    // stored preference take.
    std::string ToJson() const;
};

}  // namespace torvin::bridge
