// Cross-promotion data: one promoted app of the maker (SpreadConfig) and this app's own
// identity in the market (MarketInfo).
//
// SpreadConfig is also the JSON the maker's server answers and the one kept in the
// preferences, so its field names (misspellings included) are the JSON names and never
// change. Plain data and its JSON reading: the cross-promotion manager owns the behaviour.
#pragma once

#include "engine/content/content_fault.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvin::spread {

struct SpreadConfig {
    std::string zhName;        // the promoted app's name in Chinese
    std::string enName;        // its name in every other language
    std::string appId;         // carried, not read
    std::string iconUrl;       // icon: a web address or the name of a built-in picture
    std::string converZhUrl;   // cover picture for Chinese, in the same forms
    std::string converEnUrl;   // cover picture otherwise
    std::string marketUrl;     // the app's page, opened when the market app is installed
    std::string marketWebUrl;  // the app's web page, opened otherwise
    // Sent back when the promotion is followed; 0 or less asks for no next entry.
    std::int32_t step = 0;

    // Reads an entry from JSON text, the form the maker's server answers and the preference
    // keeps: an object whose members are the fields above. A member left out keeps its
    // default and one it does not know is ignored (a newer server may send more); anything
    // else (not JSON, not an object, null, a member of the wrong type, a step outside 32
    // bits) is a fault of `source` at its JSON path, and then there is no entry.
    static std::optional<SpreadConfig> FromJson(std::string_view text, const std::string& source,
                                                engine::ContentFaults& faults);
};

struct MarketInfo {
    std::string marketId;       // this app's id, sent when the next entry is asked for
    std::string marketPackage;  // package name of the market app, to test whether it is installed
    std::string marketUrl;      // this app's page in the market app
    std::string marketWebUrl;   // this app's web page
};

}  // namespace torvin::spread
