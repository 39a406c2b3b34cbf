// TorvinManager: the framework's hub. One component, a one-instance service that survives
// every scene load and lives for the whole run; the only owner of the current category and
// level, of the game currencies and of the ad-free timer; it creates and publishes the
// framework's services. Screens and game code reach it through TorvinManager::instance() and
// the service accessors, and talk back to it through GameEvent. docs/hub.md maps it.
//
// Creation (onCreated), in this order:
//   1. without settings, the error "Please assign TorvinSettings..." (and it goes on)
//   2. becomes the instance; a copy made while the instance lives is destroyed with its object
//      at the end of the frame and does nothing more
//   3. its object is kept across scene loads (UICanvas must lie below it, so the screens
//      created there survive with it; an interface root elsewhere is reported)
//   4. asks for the custom settings file (nothing is read yet: there is no web request)
//   5. builds the settings' switch lookup
//   6. category = 0, level = 0
// First activation (onFirstActive, after every component of the first scene was created):
//   1. levelCompleted = 0
//   2. localizationManager: the first LocalizationManager on its object or below
//   3. shopManager, when the settings have a shop catalogue
//   4. a child object "AdsManager" (the native activity's messages go to it) and adsManager on it
//   5. analyticsManager   6. gameSaveManager (which loads the save)   7. webRequest, and the
//      custom settings are asked for again, now through it
//   8. spreadManager, when the SPREAD switch is on (it starts at its own first activation)
//   9. counts the start: "PREF_KEY_PLAY_TIMES" (default 1) is sent as the event "playTimes"
//      and stored plus one
//  10. loads the settings' main scene
//  11. asks the native activity "removeSlash"
// Each service is made at once, running its own creation inside its step. The services are
// components of the hub's object (the ads manager of its child) and go with it; an accessor
// answers none for a service that is not there, and every caller checks it.
//
// While enabled it hears CategorySelected, LevelSelected (the current category and level),
// LevelBegin, LevelComplete and LevelFail (mission reports to analytics; LevelComplete also
// counts levelCompleted).
//
// Screens (torvin_manager_screens.cpp): the hub creates the framework's shared screens from
// the settings' templates under UICanvas, at most one of each guarded kind at a time, and runs
// the yes/no questions whose answer changes its own state. Callers hand in a callback and
// never touch the screen. A request while its kind's guard is set is dropped: nothing shows
// and the callback never runs (the tutorial alone answers false). A screen that cannot be made
// (its template unset, or a root without its controller) is an error line naming the settings
// field; the guard stays clear and the callback runs at once, with false for a question, so no
// caller waits for a screen that will never come. A question's answer arrives after the
// screen's close: the grant of a yes first, then the caller's callback, then the guard clears
// (so a question asked from inside that callback is still dropped; ask it a frame later).
//
// Level states in the save: -1 (or no entry) never finished, 1 finished. Level lookups are of
// the current category; the save entries they touch are created when missing and so written
// with the next save. Balances are changed in memory and written with the next save; only a
// level completed with a better state saves at once.
#pragma once

#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/manager/custom_settings.h"
#include "framework/manager/feature_switches.h"
#include "framework/manager/game_settings.h"
#include "framework/utils/singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
struct Picture;
}
namespace torvin::analytics {
class AnalyticsManager;
}
namespace torvin::bridge {
class AdsManager;
}
namespace torvin::localization {
class LocalizationManager;
}
namespace torvin::save {
class GameSaveManager;
struct UserPref;
}  // namespace torvin::save
namespace torvin::shop {
class ShopManager;
}
namespace torvin::spread {
class SpreadManager;
}
namespace torvin::ui {
class ConfirmCanvasController;
class MaskController;
}  // namespace torvin::ui
namespace torvin::utils {
class WebRequest;
}

namespace torvin::manager {

class TorvinManager : public utils::Singleton<TorvinManager>, public FeatureSwitches {
public:
    // The name of the hub's child that carries the ads manager and takes the activity's messages.
    static constexpr std::string_view kAdsObjectName = "AdsManager";

    // ---- configured ----
    std::shared_ptr<const GameSettings> gameSettings;
    // The interface root under which the hub creates every screen; below the hub's object.
    engine::Handle<engine::SceneObject> UICanvas;

    // ---- working ----
    // Screen guards: a screen of that kind is on show.
    bool isTutorialShowing = false;
    bool isDailyRewardShowing = false;
    bool isSpinWheelShowing = false;
    bool isRewardScreenShowing = false;
    bool isConfirmScreenShowing = false;
    // Ad-free time left, in seconds; ads count as off while it is above 0. Not stored: every
    // run starts at 0. Runs down with the physics steps, so it stops while game time does.
    float noAdsTimer = 0.0f;
    // The current category (an index of gameCategory) and level (of that category).
    std::int32_t category = 0;
    std::int32_t level = 0;
    // Levels won since the hub started.
    std::int32_t levelCompleted = 0;
    // One-shot prompt flags: the prompt was given in this run.
    bool _hasDailyRewardNotified = false;
    bool _hasSpinWheelNotified = false;
    bool _hasRemoveAdsNotified = false;
    // The mask screen on show.
    engine::Handle<ui::MaskController> maskController;

    // ---- services (none until the first activation, and none for a service not made) ----
    static localization::LocalizationManager* localizationManager();
    static shop::ShopManager* shopManager();
    static bridge::AdsManager* adsManager();
    static analytics::AnalyticsManager* analyticsManager();
    static save::GameSaveManager* gameSaveManager();
    static utils::WebRequest* webRequest();
    static spread::SpreadManager* spreadManager();

    // ---- settings queries (none without settings) ----
    std::optional<std::string> gameId() const;
    std::optional<std::string> mainScene() const;
    std::optional<std::string> gameScene() const;
    const std::vector<CategoryInfo>* gameCategory() const;
    const bridge::AdsConfig* adsConfig() const;
    std::optional<std::string> adsChannel() const;
    const spread::MarketInfo* marketInfo() const;
    const spread::SpreadConfig* spreadConfig() const;
    // The arrays of the settings (empty without settings).
    const std::vector<Currency>& currencies() const;
    const std::vector<shop::ItemCategory>& shopItems() const;
    // The custom settings file's record, or none.
    const CustomSettings* customSettings() const;
    // The Chinese or the other endpoint by the language rule; "" without settings or without
    // a localisation manager.
    std::string adsHostUrl() const;
    std::string spreadHostUrl() const;

    // ---- levels and categories ----
    // "level-{category}-{level}": the level's save key and its name in analytics.
    static std::string GetLevelName(std::int32_t category, std::int32_t level);
    std::string GetCurrentLevelName() const;
    // The save entry of level `index` of the current category (made with -1 when missing);
    // none without a save manager.
    save::UserPref* GetLevelSave(std::int32_t index);
    save::UserPref* GetCurrentLevelSave();
    // Records the current level's new state: when its entry is below `value` it becomes
    // `value` and the game is saved at once; otherwise nothing changes and nothing is saved.
    void CompleteLevel(std::int32_t value);
    // Whether `levelIndex` of the current category is a gate not opened yet.
    bool IsLevelLocked(std::int32_t levelIndex);
    // Moves category and level to the first level not finished, in catalogue order; with
    // every level finished, to the last level of the last category.
    void FindNextLevel();
    // Whether the current category has a level after the current one.
    bool HasNextLevel() const;
    // level + 1; nothing else.
    void ForwardLevel();

    // ---- currencies ----
    // The save entry of currency `index` (made with 0); none without a save manager.
    save::UserPref* GetCurrencySave(std::int32_t index);
    // The balance, truncated toward zero; 0 without a save manager.
    std::int32_t GetCurrency(std::int32_t index);
    // Adds `cost` (negative: spends) and raises CurrencyUpdated(new balance, index). Nothing
    // checks that the balance stays at or above 0: callers check before they spend.
    void UpdateCurrency(std::int32_t cost, std::int32_t index);
    void ConsumeCurrency(std::int32_t cost, std::int32_t index);

    // ---- prompt flags ----
    // The settings have a tutorial and "PREF_KEY_TUTORIAL_SHOWN" is 1.
    bool hasTutorialShown();
    // Today's daily reward is claimed; false without a save manager.
    bool hasDailyRewardClaimed();
    // True at most once per run, and only while today's reward is unclaimed.
    bool canNotifyDailyReward();
    // The spin wheel's keys (currency 1) are above 0.
    bool hasNotifySpinWheelKeys();
    // True at most once per run, and only while there are keys.
    bool canNotifySpinWheel();
    // True at most once per run, and only while there is no ad-free time.
    bool canNotifyRemoveAds();

    // ---- screens and confirmations ----
    // The answer of a question: true for yes.
    using AnswerCallback = std::function<void(bool)>;
    // Runs when a screen's business is done.
    using DoneCallback = std::function<void()>;

    // Opens the tutorial with `callback` (may be none) as its answer and stores 1 under
    // "PREF_KEY_TUTORIAL_SHOWN"; answers false at once while one is shown or without a
    // tutorial template, and stores nothing then.
    void ShowTutorial(AnswerCallback callback);
    // The guarded screens, each one at a time.
    void ShowDailyReward(DoneCallback callback);
    void ShowSpinWheel(DoneCallback callback);
    // A reward with `icon` as both its item icon and its preview, and its count.
    void ShowRewardScreen(std::shared_ptr<const engine::Picture> icon, std::int32_t count,
                          DoneCallback callback);
    // An amount of currency `currencyIndex` (granted by the caller; the screen only shows it).
    void ShowRewardScreen(std::int32_t currencyIndex, std::int32_t count, DoneCallback callback);
    // The wait screen with the localised text of `localizedKey`; nothing while one is shown.
    void ShowMaskScreen(const std::string& localizedKey);
    // Removes the wait screen, if one is shown.
    void HideMaskScreen();

    // The four guarded questions, one at a time between them.
    // Whether to open the spin wheel; grants nothing.
    void ConfirmSpinWheel(AnswerCallback callback);
    // Whether to unlock the next group of levels, paid as unlockLevelPaymentConfig says; a yes
    // adds 1 to the unlock count of the category current at the answer, in memory at once.
    void ConfirmUnlockLevel(AnswerCallback callback);
    // Whether to skip the level, paid as skipLevelPaymentConfig says; grants nothing (the
    // caller completes the level and moves on).
    void ConfirmSkipLevel(AnswerCallback callback);
    // Whether to watch for ad-free time; a yes adds NoAdsWithVideoDuration to noAdsTimer
    // (raised to 0 first when below) and raises GameEvent::NoAdsWithVideo. `callback` may be
    // none.
    void ConfirmRemoveAds(AnswerCallback callback);
    // The rate and review questions: no guard, no grant; the answer is passed on.
    void ShowConfirmRate(AnswerCallback callback);
    void ShowConfirmReview(AnswerCallback callback);
    // With the REVIEW switch on, the review question; a yes opens the store page.
    void RateUs();
    // Opens this app's store page: the market app's page when the host says the market app is
    // installed, its web page otherwise. Nothing without the native activity.
    void WriteReview();
    // The closing report of a guarded screen: clears the guard of its controller's kind (daily
    // reward, reward screen, spin wheel, tutorial); any other kind, or none, changes nothing.
    void ScreenDismissed(engine::Component* screen);
    // A copy of the settings' template `field` (named `fieldName` in messages) under UICanvas;
    // none, with an error line, when there are no settings or the field is unset. For the
    // services that open screens of their own (the cross-promotion view).
    engine::SceneObject* CreateScreen(ScreenTemplate GameSettings::*field,
                                      std::string_view fieldName);

    // ---- log ----
    // An information line, only while the DEBUG switch is on.
    void Log(std::string_view text) const;
    // An error line, always.
    void LogError(std::string_view text) const;

    // The feature query every screen uses (GameSettings::IsOn); false without settings.
    bool IsOn(SwitcherType type) const override;

    void onCreated() override;
    void onEnabled() override;
    void onFirstActive() override;
    void onPhysicsStep() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    // The live hub's service in `field`, or none.
    template <class Service>
    static Service* service(engine::Handle<Service> TorvinManager::*field);
    // The steps of the first activation that make the services.
    void CreateServices();
    void CountStart();
    const CategoryInfo* currentCategory() const;
    void reportInterfaceRootOutside() const;

    // A guarded screen: drops the request while `*guard` is set; otherwise makes the copy, sets
    // the guard and hands the copy and `callback` to `handOver`. Without a copy the guard stays
    // clear and `callback` runs at once.
    using HandOver = std::function<void(engine::SceneObject& screen, DoneCallback callback)>;
    void ShowGuarded(bool TorvinManager::*guard, ScreenTemplate GameSettings::*field,
                     std::string_view fieldName, DoneCallback callback, const HandOver& handOver);
    // One question, as every confirmation runs (the class comment): `guarded` ones go through
    // isConfirmScreenShowing; `payment`, when given, sets up the screen's payment switcher;
    // `grant` runs on a yes before `callback`.
    struct Question {
        ScreenTemplate GameSettings::*field;
        std::string_view fieldName;
        bool guarded = true;
        const PaymentConfig GameSettings::*payment = nullptr;
        void (*grant)(TorvinManager& hub) = nullptr;
    };
    void Ask(const Question& question, AnswerCallback callback);
    // The root's confirmation controller, or none (the copy is then thrown away, with an error).
    ui::ConfirmCanvasController* ConfirmationOf(engine::SceneObject* screen,
                                                std::string_view fieldName);
    // The grants of a yes.
    void GrantUnlockLevel();
    void GrantRemoveAds();

    void OnCategorySelected(int index);
    void OnLevelSelected(int index);
    void OnLevelBegin();
    void OnLevelComplete();
    void OnLevelFail(const std::string& reason);

    engine::Handle<localization::LocalizationManager> localizationManager_;
    engine::Handle<shop::ShopManager> shopManager_;
    engine::Handle<bridge::AdsManager> adsManager_;
    engine::Handle<analytics::AnalyticsManager> analyticsManager_;
    engine::Handle<save::GameSaveManager> gameSaveManager_;
    engine::Handle<utils::WebRequest> webRequest_;
    engine::Handle<spread::SpreadManager> spreadManager_;
};

}  // namespace torvin::manager
