/*
 * Turns button clicks into panel changes and game notifications. Full panels replace one another
 * through SwitchCanvas, while the settings panel is popped up on top and tracked apart in
 * settingOpen_. The hub's CATEGORY and LIST switches, read afresh at each click, decide which
 * panels lie between the title and play: OpenCategory and SelectCategory go forward through them,
 * CloseList and CloseCategory go back. Each way into play ends by raising GameStarted, after the
 * notification of the chosen category or level if there was a choice.
 */
#include "framework/ui/main_canvas_controller.h"

#include "engine/content/registration.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_label.h"
#include "framework/bridge/ads_manager.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/constants.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/click_sound.h"

#include <fmt/format.h>

namespace torvin::ui {
namespace {

using manager::Constants;
using manager::GameEvent;
using manager::SwitcherType;
using manager::TorvinManager;

const auto registered =
    engine::registerComponent<MainCanvasController>("MainCanvasController")
        .field("tweeningCanvasController", &MainCanvasController::tweeningCanvasController)
        .field("mainCanvasName", &MainCanvasController::mainCanvasName)
        .field("settingCanvasName", &MainCanvasController::settingCanvasName)
        .field("categoryCanvasName", &MainCanvasController::categoryCanvasName)
        .field("listCanvasName", &MainCanvasController::listCanvasName)
        .field("shopCanvasName", &MainCanvasController::shopCanvasName)
        .field("levelLabel", &MainCanvasController::levelLabel)
        .operation("StartGame", &MainCanvasController::StartGame)
        .operation("OpenCategory", &MainCanvasController::OpenCategory)
        .operation("CloseCategory", &MainCanvasController::CloseCategory)
        .operation("SelectCategory", &MainCanvasController::SelectCategory)
        .operation("CloseList", &MainCanvasController::CloseList)
        .operation("SelectLevel", &MainCanvasController::SelectLevel)
        .operation("OpenShop", &MainCanvasController::OpenShop)
        .operation("OpenSetting", &MainCanvasController::OpenSetting)
        .operation("CloseSetting", &MainCanvasController::CloseSetting)
        .operation("NoAds", &MainCanvasController::NoAds)
        .operation("RateUs", &MainCanvasController::RateUs)
        .operation("ShowTutorial", &MainCanvasController::ShowTutorial);

// A missing hub reads as a switch that is off.
bool isOn(SwitcherType type) {
    const TorvinManager* hub = TorvinManager::instance();
    return hub && hub->IsOn(type);
}

}  // namespace

// Both numbers are shown from 1: category 0 and level 4 in a format such as "{}-{}" give "1-5".
// Without the category only the level is passed, so a format with two placeholders fails and the
// key is returned.
std::string MainCanvasController::LevelLabelText(bool withCategory, int category, int level) {
    const std::string_view key = withCategory
                                     ? Constants::LOCALIZATION_KEY_LEVEL_LABEL
                                     : Constants::LOCALIZATION_KEY_LEVEL_LABEL_WITHOUT_CATEGORY;
    const localization::LocalizationManager* texts = TorvinManager::localizationManager();
    // Without a localisation manager the key itself serves as the format; fmt ignores unused
    // arguments, so a text without placeholders comes through unchanged.
    const std::string format = texts ? texts->GetLocalizedValue(key) : std::string(key);
    // The format is known only at run time, so a bad one shows up as an exception here and not as
    // a compile error.
    try {
        return withCategory ? fmt::format(fmt::runtime(format), category + 1, level + 1)
                            : fmt::format(fmt::runtime(format), level + 1);
    } catch (const fmt::format_error& error) {
        engine::log::error("the localised text of {} (\"{}\") is not a usable format: {}", key,
                           format, error.what());
        return std::string(key);
    }
}

void MainCanvasController::onCreated() {
    // A controller set in the configuration wins. If neither source gives one, the panel
    // operations find a null handle and change nothing.
    if (!tweeningCanvasController) {
        tweeningCanvasController = object().component<TweeningCanvasController>();
    }
    // Comes before onFirstActive, whose label reads the hub's level and would otherwise show the
    // old one.
    if (TorvinManager* hub = TorvinManager::instance()) {
        hub->FindNextLevel();
    }
}

void MainCanvasController::onEnabled() {
    // The handler captures this screen and is registered under its address; onDisabled removes it
    // by the same address, so the input system does not keep calling a screen that is off.
    runtime().system<engine::InputSystem>().addBackHandler(this, [this] { return Back(); });
}

void MainCanvasController::onDisabled() {
    runtime().system<engine::InputSystem>().removeBackHandler(this);
}

void MainCanvasController::onFirstActive() {
    TorvinManager* hub = TorvinManager::instance();
    const localization::LocalizationManager* texts = TorvinManager::localizationManager();
    // All three are needed; if one is missing the label keeps the text it had.
    if (engine::TextLabel* label = levelLabel.get(); label && hub && texts) {
        texts->ApplyFont(*label);
        label->setText(
            LevelLabelText(hub->IsOn(SwitcherType::CATEGORY), hub->category, hub->level));
    }
    if (bridge::AdsManager* ads = TorvinManager::adsManager()) {
        ads->HideBannerAd();
    }
}

void MainCanvasController::SwitchCanvas(const std::string& key) {
    if (TweeningCanvasController* panels = tweeningCanvasController.get()) {
        panels->SwitchCanvas(key);
    }
}

std::string MainCanvasController::CurrentCanvas() const {
    const TweeningCanvasController* panels = tweeningCanvasController.get();
    const TweeningCanvas* current = panels ? panels->currentCanvas.get() : nullptr;
    return current ? current->key : std::string();
}

void MainCanvasController::StartGame() {
    PlayForwardClick();
    GameEvent::GameStarted.raise();
}

void MainCanvasController::OpenCategory() {
    PlayForwardClick();
    // isOn answers false for both switches when there is no hub, so without this return the last
    // branch would start the game.
    if (!TorvinManager::instance()) {
        return;
    }
    if (isOn(SwitcherType::CATEGORY)) {
        SwitchCanvas(categoryCanvasName);
    } else if (isOn(SwitcherType::LIST)) {
        SwitchCanvas(listCanvasName);
    } else {
        GameEvent::GameStarted.raise();
    }
}

void MainCanvasController::CloseCategory() {
    PlayBackwardClick();
    SwitchCanvas(mainCanvasName);
}

void MainCanvasController::SelectCategory(int index) {
    PlayForwardClick();
    // Raised before the list opens, since the list is built from the hub's current category and
    // listeners must hear the choice first.
    GameEvent::CategorySelected.raise(index);
    if (isOn(SwitcherType::LIST)) {
        SwitchCanvas(listCanvasName);
    } else {
        GameEvent::GameStarted.raise();
    }
}

void MainCanvasController::CloseList() {
    PlayBackwardClick();
    // Mirrors OpenCategory: the chooser comes before the list only when CATEGORY is on, otherwise
    // the list was reached from the title.
    SwitchCanvas(isOn(SwitcherType::CATEGORY) ? categoryCanvasName : mainCanvasName);
}

void MainCanvasController::SelectLevel(int index) {
    PlayForwardClick();
    // The choice is announced before the start, so whoever hears GameStarted can count on
    // LevelSelected having been raised.
    GameEvent::LevelSelected.raise(index);
    GameEvent::GameStarted.raise();
}

void MainCanvasController::OpenShop() {
    PlayForwardClick();
    SwitchCanvas(shopCanvasName);
}

void MainCanvasController::OpenSetting() {
    PlayForwardClick();
    if (TweeningCanvasController* panels = tweeningCanvasController.get()) {
        panels->PopupCanvas(settingCanvasName);
        // Set only when there is a controller to open the panel; otherwise Back would spend a key
        // press on closing nothing.
        settingOpen_ = true;
    }
}

void MainCanvasController::CloseSetting() {
    PlayBackwardClick();
    CloseSettingThen({});
}

void MainCanvasController::CloseSettingThen(TweeningCanvas::Callback then) {
    // Cleared when the close begins, not when it ends, so a second Back during the closing already
    // acts on the panel beneath. Without a controller `then` is not run.
    settingOpen_ = false;
    if (TweeningCanvasController* panels = tweeningCanvasController.get()) {
        panels->CloseCanvas(settingCanvasName, std::move(then));
    }
}

void MainCanvasController::NoAds() {
    PlayForwardClick();
    if (TorvinManager* hub = TorvinManager::instance()) {
        hub->ConfirmRemoveAds(nullptr);
    }
}

void MainCanvasController::RateUs() {
    PlayForwardClick();
    // The request waits until the settings panel has closed. The callback captures nothing and
    // looks the hub up again, so it does not depend on this screen or the hub still being there by
    // then.
    CloseSettingThen([] {
        if (TorvinManager* hub = TorvinManager::instance()) {
            hub->RateUs();
        }
    });
}

void MainCanvasController::ShowTutorial() {
    PlayForwardClick();
    CloseSettingThen([] {
        if (TorvinManager* hub = TorvinManager::instance()) {
            hub->ShowTutorial(nullptr);
        }
    });
}

bool MainCanvasController::Back() {
    const std::string current = CurrentCanvas();
    // Tested first because settings lie over another panel, and that one must stay while they
    // close.
    if (settingOpen_) {
        CloseSetting();
    } else if (current == listCanvasName) {
        // CloseList picks the chooser or the title by the CATEGORY switch, so Back follows the
        // same route as the button.
        CloseList();
    } else if (current == categoryCanvasName || current == shopCanvasName) {
        // The shop shares this branch because CloseCategory simply returns to the title, whichever
        // panel is showing.
        CloseCategory();
    } else if (current.empty() || current == mainCanvasName) {
        // An empty key means no panel is showing yet, or there is no controller; it is treated
        // like the title.
        return false;
    } else {
        // A panel whose key matches none of the configured names still leads back to the title,
        // without a click sound.
        SwitchCanvas(mainCanvasName);
    }
    return true;
}

}  // namespace torvin::ui
