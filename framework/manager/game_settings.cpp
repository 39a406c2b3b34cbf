/*
 * Registers the settings record's fields with the content system, then builds and answers the
 * switch lookup. Init copies the authored switches into a map keyed by type; IsSwitcherOn reads
 * only that map, and IsOn adds the content conditions on top. Until Init has run the map is empty
 * and every feature reads as off.
 */
#include "framework/manager/game_settings.h"

#include "engine/content/registration.h"

#include <fmt/format.h>

namespace torvin::manager {
namespace {

// The strings are the names content files use, and the settings check looks up "switchers",
// "shopItems" and "gameCategory" by the same spelling, so renaming one means changing the files
// and that check. The switch lookup is left out because Init derives it.
const auto registered =
    engine::registerRecord<GameSettings>("GameSettings")
        .field("gameId", &GameSettings::gameId)
        .field("mainSceneName", &GameSettings::mainSceneName)
        .field("gameSceneName", &GameSettings::gameSceneName)
        .field("confirmRemoveAdsScreenTemplate", &GameSettings::confirmRemoveAdsScreenTemplate)
        .field("confirmRateScreenTemplate", &GameSettings::confirmRateScreenTemplate)
        .field("confirmReviewScreenTemplate", &GameSettings::confirmReviewScreenTemplate)
        .field("dailyRewardScreenTemplate", &GameSettings::dailyRewardScreenTemplate)
        .field("confirmSpinWheelScreenTemplate", &GameSettings::confirmSpinWheelScreenTemplate)
        .field("spinWheelScreenTemplate", &GameSettings::spinWheelScreenTemplate)
        .field("rewardScreenTemplate", &GameSettings::rewardScreenTemplate)
        .field("spreadViewScreenTemplate", &GameSettings::spreadViewScreenTemplate)
        .field("tutorialScreenTemplate", &GameSettings::tutorialScreenTemplate)
        .field("maskScreenTemplate", &GameSettings::maskScreenTemplate)
        .field("confirmUnlockLevelScreenTemplate", &GameSettings::confirmUnlockLevelScreenTemplate)
        .field("unlockLevelPaymentConfig", &GameSettings::unlockLevelPaymentConfig)
        .field("confirmSkipLevelScreenTemplate", &GameSettings::confirmSkipLevelScreenTemplate)
        .field("skipLevelPaymentConfig", &GameSettings::skipLevelPaymentConfig)
        .field("gameCategory", &GameSettings::gameCategory)
        .field("switchers", &GameSettings::switchers)
        .field("currencies", &GameSettings::currencies)
        .field("shopItems", &GameSettings::shopItems)
        .field("dailyRewardSetting", &GameSettings::dailyRewardSetting)
        .field("spinWheelSetting", &GameSettings::spinWheelSetting)
        .field("adsHostZhUrl", &GameSettings::adsHostZhUrl)
        .field("adsHostEnUrl", &GameSettings::adsHostEnUrl)
        .field("adsConfig", &GameSettings::adsConfig)
        .field("adsChannel", &GameSettings::adsChannel)
        .field("spreadHostZhUrl", &GameSettings::spreadHostZhUrl)
        .field("spreadHostEnUrl", &GameSettings::spreadHostEnUrl)
        .field("marketInfo", &GameSettings::marketInfo)
        .field("spreadConfig", &GameSettings::spreadConfig);

}  // namespace

// Shared by Init and the content check, so both report a duplicate in the same words.
std::string describeDuplicateSwitch(SwitcherType type, std::size_t at, std::size_t first) {
    return fmt::format(
        "a second switch of type {} at switchers[{}] (the first is switchers[{}]); it and the "
        "switches after it are not registered",
        switcherTypeName(type), at, first);
}

engine::Status GameSettings::Init() const {
    // Cleared first, so a repeated Init rebuilds the lookup instead of taking its own earlier
    // entries for duplicates.
    switcherDictionary.clear();
    for (std::size_t i = 0; i < switchers.size(); ++i) {
        const Switcher& each = switchers[i];
        // emplace keeps the entry already there and reports false. With types A, B, A, C the build
        // stops at i = 2 and reports first = 0; A keeps its first value, B is registered, and C
        // reads as off.
        if (!switcherDictionary.emplace(each.type, each).second) {
            std::size_t first = 0;
            // Needs no bounds test: the refused emplace proves that an earlier element has this
            // type.
            while (switchers[first].type != each.type) {
                ++first;
            }
            return engine::fail(describeDuplicateSwitch(each.type, i, first));
        }
    }
    return {};
}

bool GameSettings::IsSwitcherOn(SwitcherType type) const {
    const auto found = switcherDictionary.find(type);
    // Reads the copy made by Init, so a later edit of `switchers` has no effect until Init runs
    // again.
    return found != switcherDictionary.end() && found->second.value;
}

bool GameSettings::IsOn(SwitcherType type) const {
    switch (type) {
        case SwitcherType::DAILY_REWARD:
            // The pointer is tested before its table is read, so a missing setting gives false
            // instead of a null dereference.
            return IsSwitcherOn(type) && dailyRewardSetting &&
                   !dailyRewardSetting->rewardCurrencies.empty();
        case SwitcherType::SPIN_WHEEL:
            return IsSwitcherOn(type) && spinWheelSetting &&
                   !spinWheelSetting->rewardCurrencies.empty();
        case SwitcherType::SHOP:
            return IsSwitcherOn(type) && !shopItems.empty();
        // A feature that depends on authored content needs its own case above; here an empty table
        // would go unnoticed.
        default:
            return IsSwitcherOn(type);
    }
}

}  // namespace torvin::manager
