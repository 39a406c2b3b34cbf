// The plain records of the settings asset: level categories, currencies, the daily reward
// and spin wheel tables, and how a confirmation is paid for.
//
// Arrays are addressed by index and those indices are what the player's save stores (a
// category's unlock count, a level's state, a currency's balance), so reordering an
// authored array moves the player's progress to other entries.
#pragma once

#include "engine/content/picture.h"
#include "engine/content/template.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torvin::manager {

// One category of levels.
struct CategoryInfo {
    // Localisation key of the category's display name.
    std::string categoryName;
    // One level template per level; their number is the category's number of levels.
    std::vector<std::shared_ptr<const engine::Template>> levelObjects;
    // Levels per group behind one unlock gate; 0 or less: the category has no gates.
    std::int32_t levelUnlockStep = 5;
    // There is always a next level: past the last template the templates repeat.
    bool unlimitLevel = false;

    // Whether `level` is a closed gate when the player has opened `unlockCount` gates of
    // this category. The gates are the levels step, 2 step, 3 step, ...; gate k opens when
    // the count reaches k. Level 0, any level between gates and every level of a category
    // without gates is open.
    bool IsLevelLocked(std::int32_t level, std::int32_t unlockCount) const;
    // Whether there is a level after `level`.
    bool HasNextLevel(std::int32_t level) const;
    // The template of `level`: the level number modulo the number of templates; none for a
    // negative level or a category without templates.
    std::shared_ptr<const engine::Template> LevelTemplate(std::int32_t level) const;
};

// A game currency.
struct Currency {
    std::string name;  // display name; nothing in the framework reads it
    // Shown by currency labels, the daily reward, the spin wheel and the reward screen.
    std::shared_ptr<const engine::Picture> icon;
};

// An amount of one currency.
struct RewardCurrency {
    std::int32_t currencyIndex = 0;  // into the settings' currencies
    std::int32_t count = 0;
};

// A slot of the spin wheel: slot i is drawn with probability weight(i) / sum of weights.
struct SpinRewardCurrency : RewardCurrency {
    std::int32_t weight = 0;
};

// A picture and a name listed beside a reward table; nothing in the framework reads them.
struct SpecialItem {
    std::shared_ptr<const engine::Picture> icon;
    std::string name;
};

// The daily reward table: one slot per day of the claim cycle, slot 0 first. No slot
// switches the daily reward off.
struct DailyReward {
    std::vector<RewardCurrency> rewardCurrencies;
    // The last slot gives a locked shop item instead of its currency while one is locked.
    bool ultraRewardFromShopItems = false;
    std::vector<SpecialItem> specialItems;
};

// The spin wheel table: its slots in order. No slot switches the wheel off.
struct SpinWheel {
    std::vector<SpinRewardCurrency> rewardCurrencies;
    // The last slot gives a locked shop item while one is locked.
    bool ultraRewardFromShopItems = false;
    std::vector<SpecialItem> specialItems;
};

enum class PaymentMethod : std::int32_t {
    REWARDED_VIDEO = 0,  // the player watches a rewarded video
    GAME_CURRENCY = 1,   // the player pays with a game currency
};

// How the unlock or skip confirmation is paid for: which payment buttons it shows.
struct PaymentConfig {
    PaymentMethod paymentMethod = PaymentMethod::REWARDED_VIDEO;
    // The currency meant for a game-currency payment; nothing in the framework reads it.
    std::int32_t gameCurrencyIndex = 0;
};

}  // namespace torvin::manager
