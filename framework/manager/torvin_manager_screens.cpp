// The hub's screens and questions (the contract is at the top of torvin_manager.h).
//
// Each guarded kind of screen has one flag; the four paying and offering questions share
// isConfirmScreenShowing, so only one of them is ever open. A flag is set when the screen is
// made and cleared by the screen's closing report (ScreenDismissed, matched by the kind of the
// reporting controller) or, for a question, by the answer handler the hub gives it. The rate
// and review questions have no flag.
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/preferences.h"
#include "engine/scene/runtime.h"
#include "engine/scene/type_registry.h"
#include "framework/bridge/payment_method_switcher.h"
#include "framework/manager/constants.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/ui/confirm_canvas_controller.h"
#include "framework/ui/daily_reward_controller.h"
#include "framework/ui/mask_controller.h"
#include "framework/ui/reward_screen_controller.h"
#include "framework/ui/spin_wheel_controller.h"
#include "framework/ui/tutorial_controller.h"
#include "framework/utils/torvin_utils.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace torvin::manager {
namespace {

// The controllers whose closing report clears a guard, by their registered type name.
struct DismissedKind {
    std::string_view controller;
    bool TorvinManager::*guard;
};
// The first matching row wins, and the strings must equal the names the controllers are registered
// under. A kind without a row clears nothing when it reports its close.
constexpr std::array<DismissedKind, 4> kDismissedKinds = {{
    {"DailyRewardController", &TorvinManager::isDailyRewardShowing},
    {"RewardScreenController", &TorvinManager::isRewardScreenShowing},
    {"SpinWheelController", &TorvinManager::isSpinWheelShowing},
    {"TutorialController", &TorvinManager::isTutorialShowing},
}};

// Whether `component` is of the registered type `name` or derives from it.
bool isOfKind(const engine::Component& component, std::string_view name) {
    // typeid on the reference gives the dynamic type, and the loop climbs from there through the
    // registered bases. A type that is not in the registry ends the walk at once with false, even
    // if a base of it is registered.
    engine::TypeRegistry& registry = engine::TypeRegistry::instance();
    for (const engine::TypeInfo* type = registry.find(std::type_index(typeid(component))); type;
         type = type->base ? registry.find(*type->base) : nullptr) {
        if (type->name == name) {
            return true;
        }
    }
    return false;
}

// Callers may pass no callback; an empty one is skipped instead of being called.
void runDone(const TorvinManager::DoneCallback& callback) {
    if (callback) {
        callback();
    }
}

// The controller on the root of a guarded screen, or none: the copy is then thrown away with
// an error naming the settings field, since it could never report its close.
template <class Controller>
Controller* controllerOf(engine::SceneObject& screen, std::string_view controllerName,
                         std::string_view fieldName) {
    // The caller has already set the guard when it gets here, so on a null result it must clear
    // that guard and run the done callback itself.
    if (auto* controller = screen.component<Controller>()) {
        return controller;
    }
    engine::log::error("TorvinManager: the root \"{}\" of the {} has no {}; not shown",
                       screen.path(), fieldName, controllerName);
    screen.destroy();
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Making screens

engine::SceneObject* TorvinManager::CreateScreen(ScreenTemplate GameSettings::*field,
                                                 std::string_view fieldName) {
    // Missing settings and an unset field both end as null here, so one error covers the two
    // cases.
    const engine::Template* screen = gameSettings ? ((*gameSettings).*field).get() : nullptr;
    if (!screen) {
        LogError(
            fmt::format("TorvinManager on \"{}\": the settings name no {}, so that screen "
                        "is not shown",
                        object().path(), fieldName));
        return nullptr;
    }
    // A missing canvas is reported but does not stop the screen: the copy is still made, with a
    // null parent.
    if (!UICanvas) {
        LogError(
            fmt::format("TorvinManager on \"{}\": UICanvas is not set; the {} screen is "
                        "made at the scene's root",
                        object().path(), fieldName));
    }
    return screen->makeCopy(runtime(), UICanvas.get());
}

// Takes the result of CreateScreen directly. A null screen passes through without a second
// message, because CreateScreen has already logged the reason.
ui::ConfirmCanvasController* TorvinManager::ConfirmationOf(engine::SceneObject* screen,
                                                           std::string_view fieldName) {
    if (!screen) {
        return nullptr;
    }
    if (auto* controller = screen->component<ui::ConfirmCanvasController>()) {
        return controller;
    }
    LogError(
        fmt::format("TorvinManager: the root \"{}\" of the {} has no "
                    "ConfirmCanvasController, so it could never answer; not shown",
                    screen->path(), fieldName));
    // The copy already exists in the scene at this point and must be removed, or it would stay on
    // view with nothing to close it.
    screen->destroy();
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Guarded screens

void TorvinManager::ShowTutorial(AnswerCallback callback) {
    // The template is tested here, before CreateScreen, so that settings without a tutorial give a
    // quiet false answer and not a logged error.
    const bool hasTemplate = gameSettings && gameSettings->tutorialScreenTemplate;
    ui::ConfirmCanvasController* tutorial =
        isTutorialShowing || !hasTemplate
            ? nullptr
            : ConfirmationOf(
                  CreateScreen(&GameSettings::tutorialScreenTemplate, "tutorialScreenTemplate"),
                  "tutorialScreenTemplate");
    // An open tutorial, an unset template and a root without the controller all end here, and the
    // caller is told false. This differs from ShowGuarded, which drops the callback when its
    // screen is already open.
    if (!tutorial) {
        if (callback) {
            callback(false);
        }
        return;
    }
    // Set only once a usable controller exists. The answer does not clear it; that is left to
    // ScreenDismissed, on a report from a TutorialController.
    isTutorialShowing = true;
    tutorial->Setup(std::move(callback));
    // Recorded as soon as the tutorial is set up, without waiting for the player's answer.
    runtime().system<engine::Preferences>().setInt(Constants::PREF_KEY_TUTORIAL_SHOWN, 1);
}

// The common path of the daily reward, spin wheel and reward screens: check the guard, make the
// copy, set the guard, then let handOver find the controller and open it. If no copy can be made,
// the done callback runs at once, so a caller waiting on it can go on.
void TorvinManager::ShowGuarded(bool TorvinManager::*guard, ScreenTemplate GameSettings::*field,
                                std::string_view fieldName, DoneCallback callback,
                                const HandOver& handOver) {
    // A request made while the screen is open is ignored and its callback is not run, so callers
    // must not count on it being called in that case.
    if (this->*guard) {
        return;
    }
    engine::SceneObject* screen = CreateScreen(field, fieldName);
    if (!screen) {
        runDone(callback);
        return;
    }
    // The guard has to be set before handOver runs, because handOver clears it again when the root
    // lacks its controller. Set afterwards, it would stay on with no screen to report a close.
    this->*guard = true;
    handOver(*screen, std::move(callback));
}

void TorvinManager::ShowDailyReward(DoneCallback callback) {
    ShowGuarded(&TorvinManager::isDailyRewardShowing, &GameSettings::dailyRewardScreenTemplate,
                "dailyRewardScreenTemplate", std::move(callback),
                [this](engine::SceneObject& screen, DoneCallback done) {
                    if (auto* daily = controllerOf<ui::DailyRewardController>(
                            screen, "DailyRewardController", "dailyRewardScreenTemplate")) {
                        daily->Open(std::move(done));
                        return;
                    }
                    // The copy was destroyed by controllerOf and will send no closing report.
                    // Without this reset, every later request would stop at the guard in
                    // ShowGuarded.
                    isDailyRewardShowing = false;
                    runDone(done);
                });
}

// Follows the same steps as ShowDailyReward under its own guard, so an open daily reward does not
// block the wheel, nor the wheel the daily reward.
void TorvinManager::ShowSpinWheel(DoneCallback callback) {
    ShowGuarded(&TorvinManager::isSpinWheelShowing, &GameSettings::spinWheelScreenTemplate,
                "spinWheelScreenTemplate", std::move(callback),
                [this](engine::SceneObject& screen, DoneCallback done) {
                    if (auto* wheel = controllerOf<ui::SpinWheelController>(
                            screen, "SpinWheelController", "spinWheelScreenTemplate")) {
                        wheel->Open(std::move(done));
                        return;
                    }
                    // Undoes the guard set by ShowGuarded, since no wheel was opened that could
                    // report its close.
                    isSpinWheelShowing = false;
                    runDone(done);
                });
}

// Both overloads share one guard and one template: while a picture reward is open, a currency
// reward is ignored too, and the other way round. The lambda keeps its own shared reference to the
// picture.
void TorvinManager::ShowRewardScreen(std::shared_ptr<const engine::Picture> icon,
                                     std::int32_t count, DoneCallback callback) {
    ShowGuarded(&TorvinManager::isRewardScreenShowing, &GameSettings::rewardScreenTemplate,
                "rewardScreenTemplate", std::move(callback),
                [this, icon, count](engine::SceneObject& screen, DoneCallback done) {
                    if (auto* reward = controllerOf<ui::RewardScreenController>(
                            screen, "RewardScreenController", "rewardScreenTemplate")) {
                        // The item's picture is both its icon and its preview.
                        reward->ShowReward(icon, count, icon, std::move(done));
                        return;
                    }
                    isRewardScreenShowing = false;
                    runDone(done);
                });
}

// Differs from the picture overload only in what it passes on: the controller gets the currency
// index and has to find the picture for it.
void TorvinManager::ShowRewardScreen(std::int32_t currencyIndex, std::int32_t count,
                                     DoneCallback callback) {
    ShowGuarded(&TorvinManager::isRewardScreenShowing, &GameSettings::rewardScreenTemplate,
                "rewardScreenTemplate", std::move(callback),
                [this, currencyIndex, count](engine::SceneObject& screen, DoneCallback done) {
                    if (auto* reward = controllerOf<ui::RewardScreenController>(
                            screen, "RewardScreenController", "rewardScreenTemplate")) {
                        reward->ShowReward(currencyIndex, count, std::move(done));
                        return;
                    }
                    isRewardScreenShowing = false;
                    runDone(done);
                });
}

// Clears at most one guard. Null and controllers of other kinds are ignored, so any screen may
// report here.
void TorvinManager::ScreenDismissed(engine::Component* screen) {
    if (!screen) {
        return;
    }
    for (const DismissedKind& kind : kDismissedKinds) {
        if (isOfKind(*screen, kind.controller)) {
            this->*kind.guard = false;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The mask

void TorvinManager::ShowMaskScreen(const std::string& localizedKey) {
    // The handle itself is the guard, so the mask needs no flag. While a mask is up, a further
    // call changes nothing and the first text stays.
    if (maskController) {
        return;
    }
    engine::SceneObject* screen =
        CreateScreen(&GameSettings::maskScreenTemplate, "maskScreenTemplate");
    if (!screen) {
        return;
    }
    // If the component is missing, the handle is left empty, so the next call can try again.
    maskController = screen->component<ui::MaskController>();
    if (!maskController) {
        LogError(
            fmt::format("TorvinManager: the root \"{}\" of the maskScreenTemplate has no "
                        "MaskController; not shown",
                        screen->path()));
        screen->destroy();
        return;
    }
    maskController->ShowMask(localizedKey);
}

// May be called with no mask up. Clearing the handle as well lets a following ShowMaskScreen make
// a new mask straight away.
void TorvinManager::HideMaskScreen() {
    if (ui::MaskController* mask = maskController.get()) {
        mask->object().destroy();
    }
    maskController = {};
}

// ---------------------------------------------------------------------------------------
// Questions

void TorvinManager::Ask(const Question& question, AnswerCallback callback) {
    // A guarded question asked while another is open is dropped without an answer: the callback
    // does not run. A question that cannot be made is answered with false instead.
    if (question.guarded && isConfirmScreenShowing) {
        return;
    }
    ui::ConfirmCanvasController* confirmation =
        ConfirmationOf(CreateScreen(question.field, question.fieldName), question.fieldName);
    if (!confirmation) {
        if (callback) {
            callback(false);
        }
        return;
    }
    if (question.guarded) {
        // Set after the controller has been found, so a failed screen does not block later
        // questions.
        isConfirmScreenShowing = true;
    }
    if (question.payment) {
        if (auto* switcher =
                confirmation->object().componentInChildren<bridge::PaymentMethodSwitcher>()) {
            // gameSettings needs no check here: without it CreateScreen would have returned null
            // and Ask would have left earlier.
            switcher->Setup((*gameSettings).*question.payment);
        }
    }
    // The answer comes later and the hub may be gone by then, so the handler holds a handle and
    // tests it before each use. The question is captured by value because the callers pass a
    // temporary.
    engine::Handle<TorvinManager> hub(this);
    confirmation->Setup([hub, question, callback = std::move(callback)](bool answer) {
        // The grant comes before the callback, so the caller's code already sees the unlocked
        // group or the added ad-free time.
        if (answer && question.grant && hub) {
            question.grant(*hub);
        }
        if (callback) {
            callback(answer);
        }
        // The hub is tested again because the callback may have removed it. The flag falls only
        // after the callback, so a guarded question asked from inside the callback is still
        // dropped.
        if (question.guarded && hub) {
            hub->isConfirmScreenShowing = false;
        }
    });
}

// Names no payment settings and no grant, so acting on a yes is left to the callback.
void TorvinManager::ConfirmSpinWheel(AnswerCallback callback) {
    Ask({&GameSettings::confirmSpinWheelScreenTemplate, "confirmSpinWheelScreenTemplate"},
        std::move(callback));
}

// On a yes, GrantUnlockLevel counts the new group before the callback runs.
void TorvinManager::ConfirmUnlockLevel(AnswerCallback callback) {
    Ask({&GameSettings::confirmUnlockLevelScreenTemplate, "confirmUnlockLevelScreenTemplate", true,
         &GameSettings::unlockLevelPaymentConfig,
         [](TorvinManager& hub) { hub.GrantUnlockLevel(); }},
        std::move(callback));
}

// Has payment settings but no grant: the hub changes nothing itself, and the skip must be done by
// the callback.
void TorvinManager::ConfirmSkipLevel(AnswerCallback callback) {
    Ask({&GameSettings::confirmSkipLevelScreenTemplate, "confirmSkipLevelScreenTemplate", true,
         &GameSettings::skipLevelPaymentConfig},
        std::move(callback));
}

// The null stands for no payment settings, so Ask leaves any payment switcher on the screen alone.
// A yes adds ad-free time through GrantRemoveAds.
void TorvinManager::ConfirmRemoveAds(AnswerCallback callback) {
    Ask({&GameSettings::confirmRemoveAdsScreenTemplate, "confirmRemoveAdsScreenTemplate", true,
         nullptr, [](TorvinManager& hub) { hub.GrantRemoveAds(); }},
        std::move(callback));
}

// Unguarded: it neither checks nor sets isConfirmScreenShowing, so it can open while another
// question is up.
void TorvinManager::ShowConfirmRate(AnswerCallback callback) {
    Ask({&GameSettings::confirmRateScreenTemplate, "confirmRateScreenTemplate", false},
        std::move(callback));
}

void TorvinManager::ShowConfirmReview(AnswerCallback callback) {
    Ask({&GameSettings::confirmReviewScreenTemplate, "confirmReviewScreenTemplate", false},
        std::move(callback));
}

void TorvinManager::GrantUnlockLevel() {
    if (save::GameSaveManager* save = gameSaveManager_.get()) {
        const std::string key =
            fmt::format(Constants::SAVE_FORMAT_CATEGORY_UNLOCK_PROGRESS, category);
        // The progress is a float counted per category, and a missing entry starts at 0: the first
        // unlock makes it 1, the second 2.
        save->GetUserPref(key, 0.0f).value += 1.0f;
        Log(fmt::format("{} unlocked one more group of levels", key));
    }
}

void TorvinManager::GrantRemoveAds() {
    // A timer below zero would eat into the new time: from -5, the player would get five less than
    // the full duration. Time still left is kept, so 30 left becomes 30 plus the duration.
    if (noAdsTimer < 0.0f) {
        noAdsTimer = 0.0f;
    }
    noAdsTimer += Constants::NoAdsWithVideoDuration;
    // The ad-free time has just been earned: whoever shows a banner takes it away.
    GameEvent::NoAdsWithVideo.raise();
}

// ---------------------------------------------------------------------------------------
// The review

void TorvinManager::RateUs() {
    // With the review switch off the player is not asked at all, and nothing is logged.
    if (!IsOn(SwitcherType::REVIEW)) {
        return;
    }
    engine::Handle<TorvinManager> hub(this);
    ShowConfirmReview([hub](bool answer) {
        if (answer && hub) {
            hub->WriteReview();
        }
    });
}

void TorvinManager::WriteReview() {
    // Without a native activity there is nothing to ask about installed packages, so the call ends
    // quietly.
    if (!TorvinUtils::GetNativeActivity(runtime())) {
        return;
    }
    const spread::MarketInfo* market = marketInfo();
    if (!market) {
        LogError(
            fmt::format("TorvinManager on \"{}\": the settings have no marketInfo, so "
                        "there is no store page to open",
                        object().path()));
        return;
    }
    const bool storeInstalled =
        TorvinUtils::AskNativeActivity(runtime(), "isPackageInstalled", {market->marketPackage});
    // With the store's package installed its own address is opened, otherwise the web page. The
    // reference points into the market settings, so nothing is copied.
    const std::string& address = storeInstalled ? market->marketUrl : market->marketWebUrl;
    if (const engine::Status opened = runtime().system<engine::AddressOpener>().open(address);
        !opened) {
        LogError(fmt::format("TorvinManager: the store page: {}", opened.reason()));
    }
}

}  // namespace torvin::manager
