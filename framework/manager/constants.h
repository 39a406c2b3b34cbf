// The framework's fixed keys and numbers: preference keys, save-record key formats,
// localisation keys of its fixed messages, and the ad-free time a rewarded video buys.
//
// The values are part of what is stored on the device (preferences, the save) and of the
// localisation tables: changing one orphans what players already have.
#pragma once

#include <string_view>

namespace torvin::manager {

struct Constants {
    Constants() = delete;

    // Seconds of ad-free time granted by one confirmed "watch a video for no ads".
    static constexpr float NoAdsWithVideoDuration = 900.0f;

    // Preference keys (32-bit ints). How many times the app has started (default 1).
    static constexpr std::string_view PREF_KEY_PLAY_TIMES = "PREF_KEY_PLAY_TIMES";
    // 1 once the tutorial has been shown (default 0).
    static constexpr std::string_view PREF_KEY_TUTORIAL_SHOWN = "PREF_KEY_TUTORIAL_SHOWN";
    // 1 once the review prompt after a won level has been offered (default 0).
    static constexpr std::string_view PREF_KEY_REVIEW_RECORD = "PREF_KEY_REVIEW_RECORD";

    // Save-record key formats for fmt::format: {0} and {1} are decimal integers, e.g.
    // fmt::format(Constants::SAVE_FORMAT_LEVEL, 2, 10) is "level-2-10".
    // Unlocked level groups of category {0}.
    static constexpr std::string_view SAVE_FORMAT_CATEGORY_UNLOCK_PROGRESS = "category-{0:d}";
    // State of level {1} of category {0}.
    static constexpr std::string_view SAVE_FORMAT_LEVEL = "level-{0:d}-{1:d}";
    // Balance of currency {0}.
    static constexpr std::string_view SAVE_FORMAT_CURRENCY = "currency-{0:d}";

    // Localisation keys of the framework's fixed texts.
    static constexpr std::string_view LOCALIZATION_KEY_LEVEL_LABEL = "LOCALIZATION_KEY_LEVEL_LABEL";
    static constexpr std::string_view LOCALIZATION_KEY_LEVEL_LABEL_WITHOUT_CATEGORY =
        "LOCALIZATION_KEY_LEVEL_LABEL_WITHOUT_CATEGORY";
    static constexpr std::string_view LOCALIZATION_KEY_NO_VIDEO = "LOCALIZATION_KEY_NO_VIDEO";
    static constexpr std::string_view LOCALIZATION_KEY_VIDEO_NOT_FINISH =
        "LOCALIZATION_KEY_VIDEO_NOT_FINISH";
    static constexpr std::string_view LOCALIZATION_KEY_NOT_ENOUGH_COIN =
        "LOCALIZATION_KEY_NOT_ENOUGH_COIN";
    static constexpr std::string_view LOCALIZATION_KEY_ALL_ITEM_UNLOCKED =
        "LOCALIZATION_KEY_ALL_ITEM_UNLOCKED";
};

}  // namespace torvin::manager
