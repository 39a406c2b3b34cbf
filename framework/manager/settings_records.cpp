/*
 * Registers the settings asset's plain records and the payment method enum with the engine's
 * content system, and answers the level questions of one category. The registrations run as
 * initialisers of file-level constants, so nothing has to call them. The three category methods
 * change nothing: they work on the category's own fields plus the level and unlock count passed
 * in, so the player's progress stays with the caller.
 */
#include "framework/manager/settings_records.h"

#include "engine/content/registration.h"

namespace torvin::manager {
namespace {

const auto registeredCategory = engine::registerRecord<CategoryInfo>("CategoryInfo")
                                    .field("categoryName", &CategoryInfo::categoryName)
                                    .field("levelObjects", &CategoryInfo::levelObjects)
                                    .field("levelUnlockStep", &CategoryInfo::levelUnlockStep)
                                    .field("unlimitLevel", &CategoryInfo::unlimitLevel);

const auto registeredCurrency = engine::registerRecord<Currency>("Currency")
                                    .field("name", &Currency::name)
                                    .field("icon", &Currency::icon);

const auto registeredReward = engine::registerRecord<RewardCurrency>("RewardCurrency")
                                  .field("currencyIndex", &RewardCurrency::currencyIndex)
                                  .field("count", &RewardCurrency::count);

// The index and the count come from the base record's registration, which must come first;
// constants of one source file are initialised from top to bottom.
const auto registeredSpinReward = engine::registerRecord<SpinRewardCurrency>("SpinRewardCurrency")
                                      .inherits<RewardCurrency>()
                                      .field("weight", &SpinRewardCurrency::weight);

const auto registeredSpecial = engine::registerRecord<SpecialItem>("SpecialItem")
                                   .field("icon", &SpecialItem::icon)
                                   .field("name", &SpecialItem::name);

const auto registeredDaily =
    engine::registerRecord<DailyReward>("DailyReward")
        .field("rewardCurrencies", &DailyReward::rewardCurrencies)
        .field("ultraRewardFromShopItems", &DailyReward::ultraRewardFromShopItems)
        .field("specialItems", &DailyReward::specialItems);

const auto registeredWheel =
    engine::registerRecord<SpinWheel>("SpinWheel")
        .field("rewardCurrencies", &SpinWheel::rewardCurrencies)
        .field("ultraRewardFromShopItems", &SpinWheel::ultraRewardFromShopItems)
        .field("specialItems", &SpinWheel::specialItems);

// The lambda returns a value just so that a constant can be initialised with it, which makes the
// enum registration run at start-up like the records.
const auto registeredMethod = [] {
    engine::registerEnum<PaymentMethod>("PaymentMethod",
                                        {{"REWARDED_VIDEO", PaymentMethod::REWARDED_VIDEO},
                                         {"GAME_CURRENCY", PaymentMethod::GAME_CURRENCY}});
    return true;
}();

const auto registeredPayment = engine::registerRecord<PaymentConfig>("PaymentConfig")
                                   .field("paymentMethod", &PaymentConfig::paymentMethod)
                                   .field("gameCurrencyIndex", &PaymentConfig::gameCurrencyIndex);

}  // namespace

bool CategoryInfo::IsLevelLocked(std::int32_t level, std::int32_t unlockCount) const {
    const std::int32_t step = levelUnlockStep;
    // The step is tested before the modulo, so a step of 0 never divides.
    if (level == 0 || step <= 0 || level % step != 0) {
        return false;
    }
    // With a step of 5, level 10 is gate 2: an unlock count of 1 leaves it locked, a count of 2
    // opens it.
    return unlockCount < level / step;
}

bool CategoryInfo::HasNextLevel(std::int32_t level) const {
    if (unlimitLevel) {
        return true;
    }
    // With 3 templates, level 1 has a next level (2 < 3) and level 2 has none. The 64-bit sum
    // cannot overflow at the largest level.
    return static_cast<std::int64_t>(level) + 1 < static_cast<std::int64_t>(levelObjects.size());
}

std::shared_ptr<const engine::Template> CategoryInfo::LevelTemplate(std::int32_t level) const {
    if (level < 0 || levelObjects.empty()) {
        return nullptr;
    }
    // The wrap applies whatever unlimitLevel says: with 3 templates, level 7 gives template 1. The
    // empty check above keeps the modulo from dividing by zero.
    return levelObjects[static_cast<std::size_t>(level) % levelObjects.size()];
}

}  // namespace torvin::manager
