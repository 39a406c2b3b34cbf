/*
 * Drives a level's screens from game events and button presses: it pauses and resumes, adds up the
 * currency collected, shows the win or lose panel and leads the player on to the next level or the
 * main scene. The first LevelComplete or LevelFail sets levelEnded_, which shuts out later end
 * events and pauses; a win pays the collected currency before its panel opens. The plain claim and
 * forward buttons go through MoveForward, which may put one offer or an advert in between, while
 * the extra claim and the skip go directly to MoveToNextLevel. Callbacks given to other screens
 * hold handles, since this component may be gone when they run.
 */
#include "framework/ui/game_canvas_controller.h"

#include "engine/content/registration.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "engine/ui/text_label.h"
#include "framework/audio/audio_player.h"
#include "framework/bridge/ads_manager.h"
#include "framework/bridge/payment_method_switcher.h"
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
    engine::registerComponent<GameCanvasController>("GameCanvasController")
        .field("inGameCanvas", &GameCanvasController::inGameCanvas)
        .field("pauseCanvas", &GameCanvasController::pauseCanvas)
        .field("winCanvas", &GameCanvasController::winCanvas)
        .field("loseCanvas", &GameCanvasController::loseCanvas)
        .field("levelLabels", &GameCanvasController::levelLabels)
        .field("winningAwardContent", &GameCanvasController::winningAwardContent)
        .field("winningAwardRoot", &GameCanvasController::winningAwardRoot)
        .field("winningButtonWithAward", &GameCanvasController::winningButtonWithAward)
        .field("winningButtonWithoutAward", &GameCanvasController::winningButtonWithoutAward)
        .field("gameAwardPanelTemplate", &GameCanvasController::gameAwardPanelTemplate)
        .field("paymentMethodSwitcher", &GameCanvasController::paymentMethodSwitcher)
        .field("dailyRewardButton", &GameCanvasController::dailyRewardButton)
        .field("spinWheelButton", &GameCanvasController::spinWheelButton)
        .field("outOfBulletsOffer", &GameCanvasController::outOfBulletsOffer)
        .field("ExtraBonusRate", &GameCanvasController::ExtraBonusRate)
        .field("winningClip", &GameCanvasController::winningClip)
        .field("losingClip", &GameCanvasController::losingClip)
        .operation("PauseLevel", &GameCanvasController::PauseLevel)
        .operation("ResumeLevel", &GameCanvasController::ResumeLevel)
        .operation("RestartLevel", &GameCanvasController::RestartLevel)
        .operation("QuitLevel", &GameCanvasController::QuitLevel)
        .operation("ClaimAwardNormal", &GameCanvasController::ClaimAwardNormal)
        .operation("ClaimAwardEx", &GameCanvasController::ClaimAwardEx)
        .operation("ForwardLevel", &GameCanvasController::ForwardLevel)
        .operation("SkipLevelInGame", &GameCanvasController::SkipLevelInGame)
        .operation("SkipLevel", &GameCanvasController::SkipLevel)
        .operation("ContinueGameWithCoin", &GameCanvasController::ContinueGameWithCoin)
        .operation("ContinueGameWithVideo", &GameCanvasController::ContinueGameWithVideo);

void setShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->setActive(shown);
    }
}

// A missing object counts as hidden, so WinFollowUp shows the native ad when the layout has no
// award content.
bool isShown(const engine::Handle<engine::SceneObject>& object) {
    const engine::SceneObject* target = object.get();
    return target && target->activeFlag();
}

// The level label's text: the localised format filled with the numbers a player counts
// from 1. A format the table breaks (an unknown placeholder, a stray brace) is reported and
// the label shows the format as it is.
std::string levelLabelText(const localization::LocalizationManager& texts, bool withCategory,
                           const TorvinManager& hub) {
    const std::string_view key = withCategory
                                     ? Constants::LOCALIZATION_KEY_LEVEL_LABEL
                                     : Constants::LOCALIZATION_KEY_LEVEL_LABEL_WITHOUT_CATEGORY;
    const std::string format = texts.GetLocalizedValue(key);
    // The format is known only at run time, so fmt reports a bad one by throwing. With category 0
    // and level 4, "Level {}-{}" reads "Level 1-5"; without the category only the level is passed,
    // and that same format would throw for want of a second argument.
    try {
        return withCategory ? fmt::format(fmt::runtime(format), hub.category + 1, hub.level + 1)
                            : fmt::format(fmt::runtime(format), hub.level + 1);
    } catch (const fmt::format_error& error) {
        engine::log::error("the text of {} is not a level label format (\"{}\"): {}", key, format,
                           error.what());
        return format;
    }
}

// Whether the hub can show the screen of `field`: without its template the hub would keep
// its guard set and never call back, and the way on would stop there.
bool hasTemplate(const TorvinManager& hub, manager::ScreenTemplate manager::GameSettings::*field) {
    // The member pointer lets each caller name the template it depends on; missing settings give
    // false before the pointer is applied.
    return hub.gameSettings && (*hub.gameSettings).*field;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Life cycle

void GameCanvasController::onCreated() {
    tweeningCanvasController = object().component<TweeningCanvasController>();
    if (const TorvinManager* hub = TorvinManager::instance()) {
        // One counter per hub currency, in the hub's order, so the index an event carries is also
        // the index paid to. The range check in OnCurrencyCollected and the icon lookup in
        // PayCollected rest on this size.
        currencyCollected.assign(hub->currencies().size(), 0);
    }
    setShown(outOfBulletsOffer, false);
}

void GameCanvasController::onFirstActive() {
    TorvinManager* hub = TorvinManager::instance();
    if (!hub) {
        return;
    }
    // The banner appears only once the ad-free time has run out, that is at a timer of zero or
    // below.
    if (bridge::AdsManager* ads = TorvinManager::adsManager(); ads && hub->noAdsTimer <= 0.0f) {
        ads->ShowBannerAd(0);
    }
    ShowLevelLabels();
}

void GameCanvasController::onEnabled() {
    // Each subscription is matched by an unsubscribe in onDisabled with the same method and
    // object. An event added here must be added there too, or it would still be delivered to a
    // disabled or destroyed component.
    GameEvent::LevelComplete.subscribe<&GameCanvasController::OnLevelComplete>(this);
    GameEvent::LevelFail.subscribe<&GameCanvasController::OnLevelFail>(this);
    GameEvent::CurrencyCollected.subscribe<&GameCanvasController::OnCurrencyCollected>(this);
    GameEvent::NoAdsWithVideo.subscribe<&GameCanvasController::OnNoAds>(this);
    GameEvent::OutOfBullets.subscribe<&GameCanvasController::OnOutOfBullets>(this);
    runtime().system<engine::InputSystem>().addBackHandler(this, [this] { return Back(); });
}

void GameCanvasController::onDisabled() {
    GameEvent::LevelComplete.unsubscribe<&GameCanvasController::OnLevelComplete>(this);
    GameEvent::LevelFail.unsubscribe<&GameCanvasController::OnLevelFail>(this);
    GameEvent::CurrencyCollected.unsubscribe<&GameCanvasController::OnCurrencyCollected>(this);
    GameEvent::NoAdsWithVideo.unsubscribe<&GameCanvasController::OnNoAds>(this);
    GameEvent::OutOfBullets.unsubscribe<&GameCanvasController::OnOutOfBullets>(this);
    runtime().system<engine::InputSystem>().removeBackHandler(this);
}

void GameCanvasController::onDestroyed() {
    // A level left while paused (a scene load, the end of the run) gives the time back.
    ReleaseGameTime();
}

void GameCanvasController::ShowLevelLabels() {
    const TorvinManager* hub = TorvinManager::instance();
    const localization::LocalizationManager* texts = TorvinManager::localizationManager();
    if (!hub || !texts) {
        return;
    }
    // The text is built once and shared by every label; the font is applied to each label before
    // its text is set.
    const std::string text = levelLabelText(*texts, hub->IsOn(SwitcherType::CATEGORY), *hub);
    for (const engine::Handle<engine::TextLabel>& handle : levelLabels) {
        if (engine::TextLabel* label = handle.get()) {
            texts->ApplyFont(*label);
            label->setText(text);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Buttons

bool GameCanvasController::Back() {
    // The order of the tests decides what the press does: a paused level resumes, a running one
    // pauses, and one that has ended is left for the main scene.
    if (paused_) {
        ResumeLevel();
    } else if (!levelEnded_) {
        PauseLevel();
    } else {
        QuitLevel();
    }
    return true;
}

void GameCanvasController::PauseLevel() {
    // The click sounds even when the press is then ignored, as it does in ResumeLevel.
    PlayForwardClick();
    if (levelEnded_ || paused_) {
        return;  // nothing to pause once the level has ended, and one pause at a time
    }
    ShowNativeAd();
    GameEvent::LevelPaused.raise();
    // This call also sets paused_, which PauseLevel, ResumeLevel and Back test; the LevelPaused
    // event is raised before the clock is stopped.
    HoldGameTime();
    if (TweeningCanvasController* panels = tweeningCanvasController.get()) {
        panels->PopupCanvas(pauseCanvas);
    }
}

void GameCanvasController::ResumeLevel() {
    PlayBackwardClick();
    if (!paused_) {
        return;
    }
    HideNativeAd();
    GameEvent::LevelResumed.raise();
    ReleaseGameTime();
    if (TweeningCanvasController* panels = tweeningCanvasController.get()) {
        panels->CloseCanvas(pauseCanvas);
    }
}

void GameCanvasController::RestartLevel() {
    PlayForwardClick();
    HideNativeAd();
    // A restart can come from the pause panel, so the game speed is given back before the event;
    // otherwise the restarted level would begin with its clock at zero.
    ReleaseGameTime();
    GameEvent::RestartLevel.raise();
}

void GameCanvasController::QuitLevel() {
    // Quitting skips the offers and the interstitial of MoveForward; MoveToMainScene gives the
    // time back if the level was paused.
    PlayBackwardClick();
    HideNativeAd();
    MoveToMainScene();
}

void GameCanvasController::ClaimAwardNormal() {
    // Nothing is paid here: the award was already paid by PayCollected when the level was won, so
    // this button only moves on.
    PlayForwardClick();
    HideNativeAd();
    MoveForward();
}

void GameCanvasController::ClaimAwardEx() {
    if (extraClaimed_ || !won_) {
        return;  // the extra is paid once, and only for a won level's award
    }
    extraClaimed_ = true;
    if (TorvinManager* hub = TorvinManager::instance()) {
        for (std::size_t i = 0; i < currencyCollected.size(); ++i) {
            if (currencyCollected[i] >= 1) {
                // This comes on top of the award already paid at the win: 25 collected with a rate
                // of 2 adds 50, which makes 75 in all. Currencies with nothing collected are
                // passed over.
                hub->UpdateCurrency(currencyCollected[i] * ExtraBonusRate,
                                    static_cast<std::int32_t>(i));
            }
        }
    }
    HideNativeAd();
    // Going directly to the next level leaves out the offers and the interstitial that the normal
    // claim may bring.
    MoveToNextLevel();
}

void GameCanvasController::ForwardLevel() {
    PlayForwardClick();
    HideNativeAd();
    MoveForward();
}

void GameCanvasController::SkipLevelInGame() {
    PlayForwardClick();
    TorvinManager* hub = TorvinManager::instance();
    if (!hub) {
        return;
    }
    // The answer may arrive after this screen has gone, so the callback holds a handle and tests
    // it instead of capturing this. A refusal changes nothing and the level goes on.
    engine::Handle<GameCanvasController> self(this);
    hub->ConfirmSkipLevel([self](bool skip) {
        if (skip && self) {
            self->SkipLevel();
        }
    });
}

void GameCanvasController::SkipLevel() {
    if (TorvinManager* hub = TorvinManager::instance()) {
        // The hub is told of the completion before MoveToNextLevel asks it whether there is a next
        // level.
        hub->CompleteLevel(1);
    }
    HideNativeAd();
    ReleaseGameTime();
    MoveToNextLevel();
}

// ---------------------------------------------------------------------------------------
// The level's notifications

void GameCanvasController::OnCurrencyCollected(int count, int index) {
    // The index comes from whoever raised the event; one outside the list is dropped, as it would
    // write beyond the counters.
    if (index < 0 || static_cast<std::size_t>(index) >= currencyCollected.size()) {
        return;
    }
    // Amounts only add up here, so events of 10 and 15 for the same currency leave 25. The hub is
    // credited when the level is won; OnLevelFail does not pay them.
    currencyCollected[static_cast<std::size_t>(index)] += count;
    itemCollected = true;
}

void GameCanvasController::OnNoAds() {
    if (bridge::AdsManager* ads = TorvinManager::adsManager()) {
        ads->HideBannerAd();
    }
}

void GameCanvasController::OnOutOfBullets() {
    // An offer to go on makes no sense under an end panel, and both end handlers hide one that is
    // already showing.
    if (!levelEnded_) {
        setShown(outOfBulletsOffer, true);
    }
}

void GameCanvasController::OnLevelComplete() {
    if (levelEnded_) {
        return;  // one end panel per level
    }
    // Both flags are set before anything else happens. From here a late LevelFail is ignored and
    // Back quits instead of pausing; won_ is what lets ClaimAwardEx pay, and a lost level leaves
    // it unset.
    levelEnded_ = true;
    won_ = true;
    setShown(outOfBulletsOffer, false);
    PlayClip(winningClip);
    if (TorvinManager::instance()) {
        // The award and its button appear together, and the button without an award takes their
        // place when nothing was collected, so exactly one of the two ways on is offered.
        setShown(winningAwardContent, itemCollected);
        setShown(winningButtonWithAward, itemCollected);
        setShown(winningButtonWithoutAward, !itemCollected);
        if (itemCollected) {
            PayCollected();
        }
    }
    SetupEndButtons();
    if (TweeningCanvasController* panels = tweeningCanvasController.get()) {
        engine::Handle<GameCanvasController> self(this);
        // The review question and the native ad are left to this callback of the win panel, which
        // does nothing if the component has gone by then.
        panels->PopupCanvas(winCanvas, [self] {
            if (self) {
                self->WinFollowUp();
            }
        });
    }
}

void GameCanvasController::OnLevelFail(const std::string&) {
    if (levelEnded_) {
        return;
    }
    levelEnded_ = true;
    setShown(outOfBulletsOffer, false);
    PlayClip(losingClip);
    ShowSkipPrice();
    // A lost level shows the native ad at once, whereas a won one leaves it to WinFollowUp, where
    // the review question or a shown award can keep it away.
    ShowNativeAd();
    SetupEndButtons();
    if (TweeningCanvasController* panels = tweeningCanvasController.get()) {
        panels->PopupCanvas(loseCanvas);
    }
}

void GameCanvasController::PayCollected() {
    // The caller must have checked that the hub exists; OnLevelComplete calls this only inside
    // that test.
    TorvinManager& hub = *TorvinManager::instance();
    for (std::size_t i = 0; i < currencyCollected.size(); ++i) {
        const std::int32_t count = currencyCollected[i];
        if (count < 1) {
            continue;
        }
        hub.UpdateCurrency(count, static_cast<std::int32_t>(i));
        if (GameAwardPanel* line =
                gameAwardPanelTemplate.makeCopy(runtime(), winningAwardRoot.get())) {
            // The counter's index doubles as the index into the hub's currencies, which holds as
            // long as that list has not shrunk since onCreated. The payment above does not depend
            // on the line: without a copy of the template the currency is still credited.
            line->Setup(count, hub.currencies()[i].icon);
        }
    }
}

void GameCanvasController::SetupEndButtons() {
    TorvinManager* hub = TorvinManager::instance();
    // Each button needs its feature switched on and something to offer: a daily reward not yet
    // claimed, or spin wheel keys to tell of. Without a hub both stay hidden.
    setShown(dailyRewardButton,
             hub && hub->IsOn(SwitcherType::DAILY_REWARD) && !hub->hasDailyRewardClaimed());
    setShown(spinWheelButton,
             hub && hub->IsOn(SwitcherType::SPIN_WHEEL) && hub->hasNotifySpinWheelKeys());
}

void GameCanvasController::WinFollowUp() {
    TorvinManager* hub = TorvinManager::instance();
    engine::Preferences& preferences = runtime().system<engine::Preferences>();
    const int reviewed = preferences.getInt(Constants::PREF_KEY_REVIEW_RECORD, 0);
    // The question comes only when the completed count is exactly 3 and no earlier asking is
    // recorded; a player who passes 3 without seeing it is not asked at 4.
    if (hub && hub->levelCompleted == 3 && hub->IsOn(SwitcherType::REVIEW) && reviewed == 0 &&
        hasTemplate(*hub, &manager::GameSettings::confirmReviewScreenTemplate)) {
        engine::Handle<TorvinManager> asker(hub);
        hub->ShowConfirmReview([asker](bool yes) {
            if (yes && asker) {
                asker->WriteReview();
            }
        });
        // The record is written as soon as the question is shown, whatever the answer, so a
        // refusal is not followed by another request. Returning here also keeps the native ad from
        // appearing along with the question.
        preferences.setInt(Constants::PREF_KEY_REVIEW_RECORD, 1);
        return;
    }
    if (!isShown(winningAwardContent)) {
        ShowNativeAd();
    }
}

// ---------------------------------------------------------------------------------------
// The way on

void GameCanvasController::MoveForward() {
    if (movingOn_) {
        return;  // a second tap while an offer of the first is on show
    }
    // The flag stays set while an offer or an advert is open and is cleared in MoveToNextLevel, so
    // every path from here has to end there or the button stays dead.
    movingOn_ = true;
    // At most one offer is made per move, the daily reward before the spin wheel. Once one is
    // shown, its callback carries on to the next level and no interstitial follows.
    if (OfferDailyReward() || OfferSpinWheel()) {
        return;
    }
    const TorvinManager* hub = TorvinManager::instance();
    const int coin = runtime().random().range(0, 2);
    bridge::AdsManager* ads = TorvinManager::adsManager();
    const bool ready = ads && ads->IsInterstitialAdReady(0);
    if (!InterstitialDue(hub ? hub->level : 0, coin, ready)) {
        MoveToNextLevel();
        return;
    }
    ShowInterstitial();
}

bool GameCanvasController::InterstitialDue(std::int32_t level, int coin, bool ready) {
    // Levels count from 0, so the two that a player sees as 1 and 2 have no interstitial. Level 2
    // with a coin of 0 and an advert ready gives true; a coin of 1 gives false whatever the rest.
    // A missing hub is passed as level 0 and so never leads to an advert.
    return level >= 2 && coin != 1 && ready;
}

bool GameCanvasController::OfferDailyReward() {
    TorvinManager* hub = TorvinManager::instance();
    // False means that nothing was shown and the caller must find another way on; true means that
    // the screen's callback now carries the player forward.
    if (!hub || !hub->IsOn(SwitcherType::DAILY_REWARD) ||
        !hasTemplate(*hub, &manager::GameSettings::dailyRewardScreenTemplate) ||
        !hub->canNotifyDailyReward()) {
        return false;
    }
    engine::Handle<GameCanvasController> self(this);
    hub->ShowDailyReward([self] {
        if (self) {
            self->MoveToNextLevel();
        }
    });
    return true;
}

bool GameCanvasController::OfferSpinWheel() {
    TorvinManager* hub = TorvinManager::instance();
    // Both templates are required before the question is asked, because a yes leads from the
    // confirmation to the wheel itself, and without the wheel's screen the way on would stop
    // there.
    if (!hub || !hub->IsOn(SwitcherType::SPIN_WHEEL) ||
        !hasTemplate(*hub, &manager::GameSettings::confirmSpinWheelScreenTemplate) ||
        !hasTemplate(*hub, &manager::GameSettings::spinWheelScreenTemplate) ||
        !hub->canNotifySpinWheel()) {
        return false;
    }
    engine::Handle<GameCanvasController> self(this);
    engine::Handle<TorvinManager> asker(hub);
    hub->ConfirmSpinWheel([self, asker](bool spin) {
        // The hub and this component are held separately, as either may go while the question is
        // open. Without this component nothing follows; a refusal, or a hub that has gone, leads
        // directly to the next level.
        if (!self) {
            return;
        }
        if (spin && asker) {
            asker->ShowSpinWheel([self] {
                if (self) {
                    self->MoveToNextLevel();
                }
            });
        } else {
            self->MoveToNextLevel();
        }
    });
    return true;
}

void GameCanvasController::ShowInterstitial() {
    engine::Handle<GameCanvasController> self(this);
    // The ads manager is used without a test because InterstitialDue is true only if MoveForward
    // found one with an advert ready. The callback ignores the result it is given, so the player
    // moves on whether or not the advert succeeded.
    TorvinManager::adsManager()->ShowInterstitialAd(
        [self](bool) {
            if (self) {
                self->AfterInterstitial();
            }
        },
        0);
}

void GameCanvasController::AfterInterstitial() {
    TorvinManager* hub = TorvinManager::instance();
    engine::Handle<GameCanvasController> self(this);
    // The answer to the remove-ads question is ignored here: yes and no both lead to the next
    // level.
    const auto onward = [self](bool) {
        if (self) {
            self->MoveToNextLevel();
        }
    };
    if (hub && hasTemplate(*hub, &manager::GameSettings::confirmRemoveAdsScreenTemplate) &&
        hub->canNotifyRemoveAds()) {
        hub->ConfirmRemoveAds(onward);
        return;
    }
    MoveToNextLevel();
}

void GameCanvasController::MoveToNextLevel() {
    movingOn_ = false;  // the glue may keep the player here (a gate declined): ask again then
    TorvinManager* hub = TorvinManager::instance();
    // With no hub, or after the last level, the way on ends at the main scene instead of raising
    // ForwardLevel.
    if (!hub || !hub->HasNextLevel()) {
        MoveToMainScene();
        return;
    }
    ReleaseGameTime();
    GameEvent::ForwardLevel.raise();
}

void GameCanvasController::MoveToMainScene() {
    ReleaseGameTime();
    const TorvinManager* hub = TorvinManager::instance();
    // Without a scene name nothing is loaded: the error is logged and the player stays on this
    // screen.
    const std::optional<std::string> scene = hub ? hub->mainScene() : std::nullopt;
    if (!scene) {
        engine::log::error("the game screen on \"{}\" has no hub to name the main scene",
                           object().path());
        return;
    }
    runtime().loadScene(*scene);
}

// ---------------------------------------------------------------------------------------
// Helpers

void GameCanvasController::HoldGameTime() {
    // A second hold would save the stopped speed of 0 as the one to return to, and the release
    // would then leave the game frozen. A game running at 1.5 is saved as 1.5, held at 0 and later
    // set back to 1.5.
    if (paused_) {
        return;
    }
    paused_ = true;
    speedBeforePause_ = runtime().clock().gameSpeed();
    runtime().clock().setGameSpeed(0.0f);
}

void GameCanvasController::ReleaseGameTime() {
    // The exits call this whether or not the level is paused. Without the test, a release with no
    // hold before it would overwrite the current speed with an old saved one.
    if (!paused_) {
        return;
    }
    paused_ = false;
    runtime().clock().setGameSpeed(speedBeforePause_);
}

void GameCanvasController::ShowSkipPrice() {
    const TorvinManager* hub = TorvinManager::instance();
    engine::SceneObject* skip = paymentMethodSwitcher.get();
    // The object in paymentMethodSwitcher has to carry the switcher component itself; if it, the
    // hub or the settings are absent, the skip button keeps what its layout shows.
    auto* switcher = skip ? skip->component<bridge::PaymentMethodSwitcher>() : nullptr;
    if (hub && hub->gameSettings && switcher) {
        switcher->Setup(hub->gameSettings->skipLevelPaymentConfig);
    }
}

void GameCanvasController::ShowNativeAd() {
    if (bridge::AdsManager* ads = TorvinManager::adsManager()) {
        ads->ShowNativeAd(0);
    }
}

void GameCanvasController::HideNativeAd() {
    if (bridge::AdsManager* ads = TorvinManager::adsManager()) {
        // The argument must match the one in ShowNativeAd, so that the advert hidden is the one
        // that was shown.
        ads->HideNativeAd(0);
    }
}

void GameCanvasController::PlayClip(const Clip& clip) const {
    // A clip left unset is passed over, so a level may end without a sound.
    if (audio::AudioPlayer* player = audio::AudioPlayer::instance(); player && clip) {
        player->PlaySFX(clip, 1.0f, false);
    }
}

}  // namespace torvin::ui
