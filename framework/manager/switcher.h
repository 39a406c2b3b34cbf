// The feature switches of the settings asset: which feature, on or off.
//
// The numbers of SwitcherType are stored in the settings asset and in GameSwitcher
// components, so they never change (8 is not used).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace torvin::manager {

enum class SwitcherType : std::int32_t {
    CATEGORY = 0,      // the main and game screens use the category picker
    LIST = 1,          // the main screen uses the level list
    ANNOUNCE = 2,      // read by GameSwitcher components only
    SPREAD = 3,        // the hub creates the cross-promotion manager
    RATE = 4,          // read by GameSwitcher components only
    REVIEW = 5,        // the review prompts
    LEADERBOARD = 6,   // read by GameSwitcher components only
    ACHIEVEMENT = 7,   // read by GameSwitcher components only
    DAILY_REWARD = 9,  // the daily reward button and prompt (also needs a reward table)
    SPIN_WHEEL = 10,   // the spin wheel button and prompt (also needs a wheel table)
    SHOP = 11,         // the shop's entry points (also needs a shop catalogue)
    DEBUG = 12,        // the hub's information lines reach the log
};

// One feature switch.
struct Switcher {
    SwitcherType type = SwitcherType::CATEGORY;
    bool value = false;
};

// The name of a switch type as the content files write it ("DAILY_REWARD").
const char* switcherTypeName(SwitcherType type);
// The type a content file writes by its name or its number; none for anything else.
std::optional<SwitcherType> switcherTypeNamed(std::string_view name);
std::optional<SwitcherType> switcherTypeNumbered(std::int64_t number);

}  // namespace torvin::manager
