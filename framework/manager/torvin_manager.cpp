/*
 * Runs the hub: it sets itself up as the one instance, makes the services on first activation,
 * follows the game's events, and answers questions about settings, levels, currencies and prompts.
 * Events and FindNextLevel move the current category and level, which the save keys and analytics
 * names are then built from. Progress and balances live in the save manager's entries, not in the
 * hub. Settings and services may be absent, so the queries check for them and fall back to none,
 * zero, false or empty.
 */
#include "framework/manager/torvin_manager.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/runtime.h"
#include "framework/bridge/ads_manager.h"
#include "framework/bridge/analytics_manager.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/constants.h"
#include "framework/manager/game_event.h"
#include "framework/save/game_save_manager.h"
#include "framework/shop/shop_manager.h"
#include "framework/spread/spread_manager.h"
#include "framework/utils/torvin_utils.h"
#include "framework/utils/web_request.h"

#include <fmt/format.h>

namespace torvin::manager {
namespace {

// The screen guards, the one-shot prompt flags and the service handles are not registered here;
// they are run-time state of the hub.
const auto registered = engine::registerComponent<TorvinManager>("TorvinManager")
                            .field("gameSettings", &TorvinManager::gameSettings)
                            .field("UICanvas", &TorvinManager::UICanvas)
                            .field("noAdsTimer", &TorvinManager::noAdsTimer)
                            .field("category", &TorvinManager::category)
                            .field("level", &TorvinManager::level)
                            .field("levelCompleted", &TorvinManager::levelCompleted)
                            .operation("CompleteLevel", &TorvinManager::CompleteLevel)
                            .operation("FindNextLevel", &TorvinManager::FindNextLevel)
                            .operation("ForwardLevel", &TorvinManager::ForwardLevel)
                            .operation("RateUs", &TorvinManager::RateUs)
                            .operation("WriteReview", &TorvinManager::WriteReview)
                            .operation("ShowMaskScreen", &TorvinManager::ShowMaskScreen)
                            .operation("HideMaskScreen", &TorvinManager::HideMaskScreen)
                            .operation("ScreenDismissed", &TorvinManager::ScreenDismissed);

// None means there are no settings at all; a field left empty in existing settings comes back as
// an empty string, so callers can tell the two apart.
std::optional<std::string> textOf(const std::shared_ptr<const GameSettings>& settings,
                                  std::string GameSettings::*field) {
    return settings ? std::optional<std::string>((*settings).*field) : std::nullopt;
}

template <class Record>
const Record* recordOf(const std::shared_ptr<const GameSettings>& settings,
                       std::shared_ptr<const Record> GameSettings::*field) {
    // The pointer is borrowed from the settings, which keep ownership. Null covers both missing
    // settings and a record that is not set.
    return settings ? ((*settings).*field).get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Services

template <class Service>
Service* TorvinManager::service(engine::Handle<Service> TorvinManager::*field) {
    // The instance is looked up on every call, so the static accessors can be used before the hub
    // exists and simply answer none.
    const TorvinManager* hub = instance();
    return hub ? (hub->*field).get() : nullptr;
}

localization::LocalizationManager* TorvinManager::localizationManager() {
    return service(&TorvinManager::localizationManager_);
}
shop::ShopManager* TorvinManager::shopManager() {
    return service(&TorvinManager::shopManager_);
}
bridge::AdsManager* TorvinManager::adsManager() {
    return service(&TorvinManager::adsManager_);
}
analytics::AnalyticsManager* TorvinManager::analyticsManager() {
    return service(&TorvinManager::analyticsManager_);
}
save::GameSaveManager* TorvinManager::gameSaveManager() {
    return service(&TorvinManager::gameSaveManager_);
}
utils::WebRequest* TorvinManager::webRequest() {
    return service(&TorvinManager::webRequest_);
}
spread::SpreadManager* TorvinManager::spreadManager() {
    return service(&TorvinManager::spreadManager_);
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TorvinManager::onCreated() {
    if (!gameSettings) {
        LogError("Please assign TorvinSettings...");
    }
    Singleton::onCreated();
    // The base class has just decided which object is the instance. A copy must stop here, or it
    // would also be kept across scene loads.
    if (instance() != this) {
        return;  // a copy: it goes with its object at the end of this frame
    }
    runtime().keepAcrossLoads(object());
    reportInterfaceRootOutside();
    // The web request component does not exist yet, so nothing is read here; the first
    // activation asks again once it does.
    CustomSettings::ReadSettings(runtime(), webRequest_.get());
    if (gameSettings) {
        // A failed lookup build is reported but does not stop the start-up.
        if (const engine::Status built = gameSettings->Init(); !built) {
            LogError(fmt::format("TorvinManager on \"{}\": the switch lookup stopped at {}",
                                 object().path(), built.reason()));
        }
    }
    // Both are registered fields, so content may have given them values; the run starts from the
    // first level of the first category regardless.
    category = 0;
    level = 0;
}

// These subscriptions must match the list in onDisabled one for one. A handler added here but not
// there would stay subscribed while the hub is disabled, and after it is gone.
void TorvinManager::onEnabled() {
    GameEvent::CategorySelected.subscribe<&TorvinManager::OnCategorySelected>(this);
    GameEvent::LevelSelected.subscribe<&TorvinManager::OnLevelSelected>(this);
    GameEvent::LevelBegin.subscribe<&TorvinManager::OnLevelBegin>(this);
    GameEvent::LevelComplete.subscribe<&TorvinManager::OnLevelComplete>(this);
    GameEvent::LevelFail.subscribe<&TorvinManager::OnLevelFail>(this);
}

void TorvinManager::onDisabled() {
    GameEvent::CategorySelected.unsubscribe<&TorvinManager::OnCategorySelected>(this);
    GameEvent::LevelSelected.unsubscribe<&TorvinManager::OnLevelSelected>(this);
    GameEvent::LevelBegin.unsubscribe<&TorvinManager::OnLevelBegin>(this);
    GameEvent::LevelComplete.unsubscribe<&TorvinManager::OnLevelComplete>(this);
    GameEvent::LevelFail.unsubscribe<&TorvinManager::OnLevelFail>(this);
}

void TorvinManager::onFirstActive() {
    levelCompleted = 0;
    // The services come first because the start count reports through analytics, and the main
    // scene is requested after both so that the services exist by then. Without settings there is
    // no scene name and no load.
    CreateServices();
    CountStart();
    if (const std::optional<std::string> scene = mainScene()) {
        runtime().loadScene(*scene);
    }
    TorvinUtils::CallNativeActivity(runtime(), "removeSlash");
}

void TorvinManager::CreateServices() {
    // This service is looked up, not made: it has to be present already on the hub's object or
    // below it. If it is missing, the host address queries return empty strings.
    localizationManager_ = object().componentInChildren<localization::LocalizationManager>();
    // Missing settings and an empty catalogue look the same here, since shopItems() gives an empty
    // list for both; neither makes a shop.
    if (!shopItems().empty()) {
        shopManager_ = &object().addComponent<shop::ShopManager>();
    }
    engine::SceneObject& adsObject = runtime().createObject(std::string(kAdsObjectName), &object());
    adsManager_ = &adsObject.addComponent<bridge::AdsManager>();
    analyticsManager_ = &object().addComponent<analytics::AnalyticsManager>();
    gameSaveManager_ = &object().addComponent<save::GameSaveManager>();
    webRequest_ = &object().addComponent<utils::WebRequest>();
    CustomSettings::ReadSettings(runtime(), webRequest_.get());
    if (gameSettings && gameSettings->IsSwitcherOn(SwitcherType::SPREAD)) {
        spreadManager_ = &object().addComponent<spread::SpreadManager>();
    }
}

void TorvinManager::CountStart() {
    engine::Preferences& preferences = runtime().system<engine::Preferences>();
    // The stored number is that of the coming start, not of the last one. The first run finds
    // nothing, reports 1 and stores 2; the second reports 2 and stores 3. The count moves on even
    // when there is no analytics service.
    const int playTimes = preferences.getInt(Constants::PREF_KEY_PLAY_TIMES, 1);
    if (analytics::AnalyticsManager* analytics = analyticsManager_.get()) {
        analytics->CustomEvent("playTimes", {{"playTimes", std::to_string(playTimes)}});
    }
    preferences.setInt(Constants::PREF_KEY_PLAY_TIMES, playTimes + 1);
    Log(fmt::format("playTimes {}", playTimes));
}

void TorvinManager::onPhysicsStep() {
    if (noAdsTimer > 0.0f) {
        // The last step can take the timer slightly below 0, for example from 0.01 to -0.01 with a
        // step of 0.02. It then stays there, so readers compare with 0 by "greater than", not by
        // equality.
        noAdsTimer -= runtime().clock().frameSeconds();
    }
}

void TorvinManager::onDestroyed() {
    Singleton::onDestroyed();
}

void TorvinManager::reportInterfaceRootOutside() const {
    const engine::SceneObject* root = UICanvas.get();
    // An unset root is not reported here, and the hub's own object is accepted as the root.
    if (root && root != &object() && !root->isDescendantOf(object())) {
        LogError(fmt::format(
            "TorvinManager on \"{}\": UICanvas \"{}\" is not below the hub's object, so its "
            "screens will not survive a scene load",
            object().path(), root->path()));
    }
}

// ---------------------------------------------------------------------------------------
// Game events

void TorvinManager::OnCategorySelected(int index) {
    // The index is stored unchecked, and currentCategory() does the range check when it is used.
    // The level is left as it was until a level is selected.
    category = index;
}

void TorvinManager::OnLevelSelected(int index) {
    level = index;
}

void TorvinManager::OnLevelBegin() {
    if (analytics::AnalyticsManager* analytics = analyticsManager_.get()) {
        // The name is built from the category and level current at this moment, so both must be
        // selected before the event is raised. The same holds for the complete and fail reports.
        analytics->MissionBegin(GetLevelName(category, level));
    }
}

void TorvinManager::OnLevelComplete() {
    // The win is counted before the analytics check, so the count does not depend on that service.
    ++levelCompleted;
    if (analytics::AnalyticsManager* analytics = analyticsManager_.get()) {
        analytics->MissionComplete(GetLevelName(category, level));
    }
}

void TorvinManager::OnLevelFail(const std::string& reason) {
    if (analytics::AnalyticsManager* analytics = analyticsManager_.get()) {
        analytics->MissionFail(GetLevelName(category, level), reason);
    }
}

// ---------------------------------------------------------------------------------------
// Settings queries

std::optional<std::string> TorvinManager::gameId() const {
    return textOf(gameSettings, &GameSettings::gameId);
}
std::optional<std::string> TorvinManager::mainScene() const {
    return textOf(gameSettings, &GameSettings::mainSceneName);
}
std::optional<std::string> TorvinManager::gameScene() const {
    return textOf(gameSettings, &GameSettings::gameSceneName);
}
std::optional<std::string> TorvinManager::adsChannel() const {
    return textOf(gameSettings, &GameSettings::adsChannel);
}
const std::vector<CategoryInfo>* TorvinManager::gameCategory() const {
    // The address points into the settings object, so it is valid only as long as those settings
    // are.
    return gameSettings ? &gameSettings->gameCategory : nullptr;
}
const bridge::AdsConfig* TorvinManager::adsConfig() const {
    return recordOf(gameSettings, &GameSettings::adsConfig);
}
const spread::MarketInfo* TorvinManager::marketInfo() const {
    return recordOf(gameSettings, &GameSettings::marketInfo);
}
const spread::SpreadConfig* TorvinManager::spreadConfig() const {
    return recordOf(gameSettings, &GameSettings::spreadConfig);
}

const std::vector<Currency>& TorvinManager::currencies() const {
    // The function returns a reference, so the empty case needs a list that outlives the call; a
    // local one would leave the caller with a dangling reference.
    static const std::vector<Currency> none;
    return gameSettings ? gameSettings->currencies : none;
}

const std::vector<shop::ItemCategory>& TorvinManager::shopItems() const {
    static const std::vector<shop::ItemCategory> none;
    return gameSettings ? gameSettings->shopItems : none;
}

const CustomSettings* TorvinManager::customSettings() const {
    return CustomSettings::customSettings(runtime());
}

std::string TorvinManager::adsHostUrl() const {
    const localization::LocalizationManager* texts = localizationManager_.get();
    if (!gameSettings || !texts) {
        return {};
    }
    // The language is asked on each call and nothing is cached, so the answer follows the
    // localisation manager's current state.
    return texts->isChinese() ? gameSettings->adsHostZhUrl : gameSettings->adsHostEnUrl;
}

std::string TorvinManager::spreadHostUrl() const {
    const localization::LocalizationManager* texts = localizationManager_.get();
    if (!gameSettings || !texts) {
        return {};
    }
    return texts->isChinese() ? gameSettings->spreadHostZhUrl : gameSettings->spreadHostEnUrl;
}

bool TorvinManager::IsOn(SwitcherType type) const {
    return gameSettings && gameSettings->IsOn(type);
}

// ---------------------------------------------------------------------------------------
// Levels and categories

std::string TorvinManager::GetLevelName(std::int32_t category, std::int32_t level) {
    // Both numbers are zero-based indices: category 2 and level 7 give "level-2-7". A different
    // format would no longer find the entries already saved under the old names.
    return fmt::format(Constants::SAVE_FORMAT_LEVEL, category, level);
}

std::string TorvinManager::GetCurrentLevelName() const {
    return GetLevelName(category, level);
}

// The entry belongs to the save manager. The methods here fetch it again for each use instead of
// keeping the pointer.
save::UserPref* TorvinManager::GetLevelSave(std::int32_t index) {
    save::GameSaveManager* save = gameSaveManager_.get();
    return save ? &save->GetUserPref(GetLevelName(category, index), -1.0f) : nullptr;
}

save::UserPref* TorvinManager::GetCurrentLevelSave() {
    return GetLevelSave(level);
}

void TorvinManager::CompleteLevel(std::int32_t value) {
    save::UserPref* entry = GetLevelSave(level);
    save::GameSaveManager* save = gameSaveManager_.get();
    // A state can only rise. A fresh entry holds -1, so a value of 1 is stored and saved; a second
    // call with 1, or a later one with 0, does nothing.
    if (!entry || !save || !(entry->value < static_cast<float>(value))) {
        return;
    }
    entry->value = static_cast<float>(value);
    save->SaveData();
    Log(fmt::format("{} is now {}; saved", entry->key, value));
}

const CategoryInfo* TorvinManager::currentCategory() const {
    const std::vector<CategoryInfo>* categories = gameCategory();
    // The sign is tested before the cast, because -1 as an unsigned size would become a huge
    // number. An index equal to the size is refused too.
    if (!categories || category < 0 || static_cast<std::size_t>(category) >= categories->size()) {
        return nullptr;
    }
    return &(*categories)[static_cast<std::size_t>(category)];
}

bool TorvinManager::IsLevelLocked(std::int32_t levelIndex) {
    save::GameSaveManager* save = gameSaveManager_.get();
    if (!save) {
        return false;
    }
    const std::string key = fmt::format(Constants::SAVE_FORMAT_CATEGORY_UNLOCK_PROGRESS, category);
    // The count is kept per category under its own key and starts at 0, so with a fresh save every
    // gate of the category is closed. Without a save manager the method has already answered that
    // nothing is locked.
    const std::int32_t unlocks = save->GetUserPref(key, 0.0f).whole();
    // A category the catalogue does not have has no gates.
    const CategoryInfo* current = currentCategory();
    return current && current->IsLevelLocked(levelIndex, unlocks);
}

void TorvinManager::FindNextLevel() {
    const std::vector<CategoryInfo>* categories = gameCategory();
    if (!categories) {
        return;
    }
    for (std::size_t c = 0; c < categories->size(); ++c) {
        // The search writes straight into the hub's current position. The category has to be set
        // before the inner loop because GetLevelSave() builds its key from it; stopping early
        // leaves both fields on the level found.
        category = static_cast<std::int32_t>(c);
        for (std::size_t l = 0; l < (*categories)[c].levelObjects.size(); ++l) {
            level = static_cast<std::int32_t>(l);
            const save::UserPref* entry = GetLevelSave(level);
            // Only a whole value of 1 counts as finished. If levels 0 and 1 hold 1 and level 2
            // holds -1, the search stops at level 2. Without a save manager there are no entries,
            // so it stops at the first level it meets.
            if (!entry || entry->whole() != 1) {
                return;
            }
        }
    }
}

bool TorvinManager::HasNextLevel() const {
    const CategoryInfo* current = currentCategory();
    // An index outside the catalogue has no next level, even if other categories are unlimited.
    return current && current->HasNextLevel(level);
}

void TorvinManager::ForwardLevel() {
    // No limit is applied and no event is raised. Callers ask HasNextLevel() first; in an
    // unlimited category the number keeps growing and LevelTemplate() wraps it.
    ++level;
}

// ---------------------------------------------------------------------------------------
// Currencies

save::UserPref* TorvinManager::GetCurrencySave(std::int32_t index) {
    save::GameSaveManager* save = gameSaveManager_.get();
    return save ? &save->GetUserPref(fmt::format(Constants::SAVE_FORMAT_CURRENCY, index), 0.0f)
                : nullptr;
}

std::int32_t TorvinManager::GetCurrency(std::int32_t index) {
    const save::UserPref* entry = GetCurrencySave(index);
    return entry ? entry->whole() : 0;
}

void TorvinManager::UpdateCurrency(std::int32_t cost, std::int32_t index) {
    save::UserPref* entry = GetCurrencySave(index);
    if (!entry) {
        return;
    }
    // Balances are held as floats, which represent whole numbers exactly only up to 16,777,216.
    // The event is raised after the change, so a listener that reads the balance sees the new one:
    // 10 with a cost of -3 reports 7.
    entry->value += static_cast<float>(cost);
    GameEvent::CurrencyUpdated.raise(entry->whole(), index);
}

void TorvinManager::ConsumeCurrency(std::int32_t cost, std::int32_t index) {
    // The cost is given as a positive number and negated here: spending 30 from 100 leaves 70 and
    // raises the same event as a gain.
    UpdateCurrency(-cost, index);
}

// ---------------------------------------------------------------------------------------
// Prompt flags

bool TorvinManager::hasTutorialShown() {
    // The order matters: the settings are checked before their template is read. Settings without
    // a tutorial answer false even when the stored flag is 1.
    return gameSettings && gameSettings->tutorialScreenTemplate &&
           runtime().system<engine::Preferences>().getInt(Constants::PREF_KEY_TUTORIAL_SHOWN, 0) ==
               1;
}

bool TorvinManager::hasDailyRewardClaimed() {
    save::GameSaveManager* save = gameSaveManager_.get();
    // The save manager supplies both the log and the date, so the claim is judged by its idea of
    // today.
    return save && save->GetPlayerLog().hasClaimed(save->today());
}

bool TorvinManager::canNotifyDailyReward() {
    if (hasDailyRewardClaimed() || _hasDailyRewardNotified) {
        return false;
    }
    // Asking uses up the prompt: the flag is set by the true answer itself, not by showing
    // anything. Call this only when ready to show the prompt. A false answer for a claimed reward
    // leaves the flag alone.
    _hasDailyRewardNotified = true;
    return true;
}

bool TorvinManager::hasNotifySpinWheelKeys() {
    // The key currency is fixed at index 1, so the order of the settings' currencies matters here.
    // The balance is truncated first, so a fraction below 1 does not count as a key.
    return GetCurrency(1) > 0;
}

bool TorvinManager::canNotifySpinWheel() {
    // Having no keys does not use up the prompt, so keys earned later in the run can still trigger
    // it.
    if (!hasNotifySpinWheelKeys() || _hasSpinWheelNotified) {
        return false;
    }
    _hasSpinWheelNotified = true;
    return true;
}

bool TorvinManager::canNotifyRemoveAds() {
    // Remaining ad-free time only postpones the prompt; once the timer has run down, the first
    // call gets true.
    if (noAdsTimer > 0.0f || _hasRemoveAdsNotified) {
        return false;
    }
    _hasRemoveAdsNotified = true;
    return true;
}

// ---------------------------------------------------------------------------------------
// Log

void TorvinManager::Log(std::string_view text) const {
    // The switch is checked here, after the caller has already built the text, so formatting costs
    // the same with the switch off. Without settings nothing is logged.
    if (gameSettings && gameSettings->IsSwitcherOn(SwitcherType::DEBUG)) {
        engine::log::info(text);
    }
}

void TorvinManager::LogError(std::string_view text) const {
    // This does not depend on the settings or a switch, because onCreated() uses it to report that
    // the settings are missing.
    engine::log::error(text);
}

}  // namespace torvin::manager
