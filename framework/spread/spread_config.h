// Cross-promotion data: one promoted app of the maker (SpreadConfig) and this app's own
// identity in the market (MarketInfo).
//
// SpreadConfig is also the JSON the maker's server answers and the one kept in the
// preferences, so its field names (misspellings included) are the JSON names and never
// change. Plain data: the cross-promotion manager owns the behaviour.
#pragma once

#include <cstdint>
#include <string>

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
};

struct MarketInfo {
    std::string marketId;       // this app's id, sent when the next entry is asked for
    std::string marketPackage;  // package name of the market app, to test whether it is installed
    std::string marketUrl;      // this app's page in the market app
    std::string marketWebUrl;   // this app's web page
};

}  // namespace torvin::spread
