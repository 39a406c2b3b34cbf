// GameSettings: everything that makes one game of the framework different from another, one
// record file authored by the game designer (docs/settings.md describes every field).
//
// The hub holds it as a read-only asset for the whole run. The only thing built from it at
// run time is the switch lookup: the hub calls Init() once, at its creation, before anything
// asks for a switch; IsSwitcherOn and IsOn read that lookup. The lookup is derived data,
// never authored or stored, and is the one member Init may change on a shared asset.
//
// Fields are declared in the order the editor and the inspector dump show them; the comment
// before each group is its section heading in the editor.
#pragma once

#include "engine/content/template.h"
#include "engine/log/result.h"
#include "framework/bridge/ads_config.h"
#include "framework/manager/settings_records.h"
#include "framework/manager/switcher.h"
#include "framework/shop/item_category.h"
#include "framework/spread/spread_config.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvin::manager {

// A screen template. The field's comment names the controller its root object carries.
using ScreenTemplate = std::shared_ptr<const engine::Template>;

struct GameSettings {
    // Where the maker's server answers when the asset names no other address: the local
    // stand-in of tools/, never a public host.
    static constexpr std::string_view kDefaultAdsHostUrl = "http://127.0.0.1:8765/ads/update.php";
    static constexpr std::string_view kDefaultSpreadHostUrl =
        "http://127.0.0.1:8765/spread/update.php";

    // ---- Game Info ----
    std::string gameId;  // the game's id on the maker's server (the ads query's appid)
    std::string mainSceneName = "Main";
    std::string gameSceneName = "Game";

    // ---- Game Screens ----
    ScreenTemplate confirmRemoveAdsScreenTemplate;  // ConfirmCanvasController
    ScreenTemplate confirmRateScreenTemplate;       // ConfirmCanvasController
    ScreenTemplate confirmReviewScreenTemplate;     // ConfirmCanvasController
    ScreenTemplate dailyRewardScreenTemplate;       // DailyRewardController
    ScreenTemplate confirmSpinWheelScreenTemplate;  // ConfirmCanvasController
    ScreenTemplate spinWheelScreenTemplate;         // SpinWheelController
    ScreenTemplate rewardScreenTemplate;            // RewardScreenController
    ScreenTemplate spreadViewScreenTemplate;        // SpreadViewController; none: no such view
    ScreenTemplate tutorialScreenTemplate;          // TutorialController; none: no tutorial
    ScreenTemplate maskScreenTemplate;              // MaskController

    // ---- Unlock Level Settings ----
    ScreenTemplate confirmUnlockLevelScreenTemplate;  // ConfirmCanvasController
    PaymentConfig unlockLevelPaymentConfig;

    // ---- Skip Level Settings ----
    ScreenTemplate confirmSkipLevelScreenTemplate;  // ConfirmCanvasController
    PaymentConfig skipLevelPaymentConfig;

    // ---- Category Setting ----
    std::vector<CategoryInfo> gameCategory;

    // ---- Game Switchers ----
    std::vector<Switcher> switchers;  // at most one switch of each type

    // ---- Game Currencies ----
    // Index 1 is the spin wheel's tickets: a positive balance makes the hub offer the wheel.
    std::vector<Currency> currencies;

    // ---- Shop Items ----
    std::vector<shop::ItemCategory> shopItems;  // empty: no shop

    // ---- Daily Reward Setting ----
    std::shared_ptr<const DailyReward> dailyRewardSetting;

    // ---- Spin Wheel Setting ----
    std::shared_ptr<const SpinWheel> spinWheelSetting;

    // ---- Ads Config ----
    std::string adsHostZhUrl{kDefaultAdsHostUrl};  // when the language resolves to Chinese
    std::string adsHostEnUrl{kDefaultAdsHostUrl};  // for every other language
    // Used when neither the custom settings nor a downloaded configuration supply one.
    std::shared_ptr<const bridge::AdsConfig> adsConfig;
    std::string adsChannel;  // added to the ads query when not empty

    // ---- Spread Config ----
    std::string spreadHostZhUrl{kDefaultSpreadHostUrl};
    std::string spreadHostEnUrl{kDefaultSpreadHostUrl};
    std::shared_ptr<const spread::MarketInfo> marketInfo;
    std::shared_ptr<const spread::SpreadConfig> spreadConfig;

    // Built by Init from `switchers`; not authored, not stored.
    mutable std::map<SwitcherType, Switcher> switcherDictionary;

    // Builds the switch lookup from `switchers`, in order. A second switch of a type already
    // added stops the build there: neither it nor the switches after it are registered, and
    // the reason (which type, at which positions) comes back for the caller to log.
    engine::Status Init() const;
    // The value of the switch of `type`; false when there is none.
    bool IsSwitcherOn(SwitcherType type) const;
    // The feature query every screen uses: the daily reward, the spin wheel and the shop
    // need their switch on and a non-empty table (a missing table reads as off); every other
    // feature is its switch.
    bool IsOn(SwitcherType type) const;
};

// Why a switch lookup stops at switchers[at], a second switch of `type` after switchers[first].
std::string describeDuplicateSwitch(SwitcherType type, std::size_t at, std::size_t first);

}  // namespace torvin::manager
