// GameCanvasController: the screen over a running level, and everything between the end of
// one level and the start of the next.
//
// Panels (by key, through the TweeningCanvasController on the same object): the in-game bar
// shown at start (the level's label, the pause button, and the out-of-bullets offer), the
// pause panel, the win panel and the lose panel. The screen tells the game scene what to do
// next only through GameEvent.RestartLevel and GameEvent.ForwardLevel, or by loading the
// hub's main scene; the game's glue answers the two notifications.
//
// Pause stops the game's time (game speed 0) and keeps the speed it found; resume, restart,
// quit and the screen's end give it back, so a scene loaded from a paused level runs.
//
// While enabled it hears, in this order, LevelComplete, LevelFail, CurrencyCollected,
// NoAdsWithVideo and OutOfBullets. The win pays what the level reported as collected once
// (UpdateCurrency per currency, one award line each); the extra claim adds ExtraBonusRate
// times as much again, once; the normal claim adds nothing more.
//
// After a won level (MoveForward), the first that applies: the daily reward offer, the spin
// wheel offer, an occasional interstitial (never at level 0 or 1) followed by the ad-free
// offer, then the next level (ForwardLevel), or the main scene when the category has none.
// A step whose screen or service is missing is skipped, so the way on never stops at a
// screen that cannot show. The review question comes once the win panel has opened after
// the run's third win, once per device.
//
// The back key (Escape) pauses a running level and resumes a paused one; on an end panel it
// goes home, as the Home button does.
//
// An empty magazine ends nothing: once the last hero bullet has faded with the level still
// undecided (GameEvent.OutOfBullets), the in-game bar offers a retry and a skip, and the
// level stays open.
#pragma once

#include "engine/audio/sound_clip.h"
#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "framework/ui/game_award_panel.h"
#include "framework/ui/tweening_canvas_controller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TextLabel;
}

namespace torvin::ui {

class GameCanvasController : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::SoundClip>;

    // ---- configured ----
    std::string inGameCanvas = "InGame";
    std::string pauseCanvas = "Pause";
    std::string winCanvas = "Win";
    std::string loseCanvas = "Lose";
    std::vector<engine::Handle<engine::TextLabel>> levelLabels;
    engine::Handle<engine::SceneObject> winningAwardContent;
    engine::Handle<engine::SceneObject> winningAwardRoot;
    engine::Handle<engine::SceneObject> winningButtonWithAward;
    engine::Handle<engine::SceneObject> winningButtonWithoutAward;
    engine::TemplateOf<GameAwardPanel> gameAwardPanelTemplate;
    // The lose panel's skip button, carrying the PaymentMethodSwitcher that shows its price.
    engine::Handle<engine::SceneObject> paymentMethodSwitcher;
    engine::Handle<engine::SceneObject> dailyRewardButton;
    engine::Handle<engine::SceneObject> spinWheelButton;
    // The in-game offer of a retry and a skip once the bullets are spent.
    engine::Handle<engine::SceneObject> outOfBulletsOffer;
    std::int32_t ExtraBonusRate = 2;
    Clip winningClip;
    Clip losingClip;

    // ---- working ----
    engine::Handle<TweeningCanvasController> tweeningCanvasController;
    std::vector<std::int32_t> currencyCollected;
    bool itemCollected = false;

    // ---- the panels' buttons ----
    void PauseLevel();
    void ResumeLevel();
    void RestartLevel();
    void QuitLevel();
    void ClaimAwardNormal();
    void ClaimAwardEx();
    void ForwardLevel();
    void SkipLevelInGame();
    void SkipLevel();
    // Continuing a lost level is not settled; the two buttons do nothing.
    void ContinueGameWithCoin() {}
    void ContinueGameWithVideo() {}

    // ---- the level's notifications ----
    virtual void OnLevelComplete();
    virtual void OnLevelFail(const std::string& reason);
    virtual void OnCurrencyCollected(int count, int index);
    virtual void OnNoAds();
    void OnOutOfBullets();

    // ---- the way on ----
    virtual void MoveForward();
    virtual void MoveToNextLevel();
    virtual void MoveToMainScene();

    // Whether MoveForward shows an interstitial: never at level 0 or 1, never when the coin
    // (0 or 1) gives 1, never without one ready.
    static bool InterstitialDue(std::int32_t level, int coin, bool ready);

    // The back key: pause, resume, or home from an end panel; always taken.
    bool Back();

    // Whether the game's time is held by the pause panel.
    bool isPaused() const { return paused_; }

    void onCreated() override;
    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    void ShowLevelLabels();
    void PayCollected();
    void ShowAwardLines();
    void SetupEndButtons();
    void WinFollowUp();
    bool OfferDailyReward();
    bool OfferSpinWheel();
    void ShowInterstitial();
    // Once the interstitial has ended: the ad-free offer, then the next level.
    void AfterInterstitial();
    // The lose panel's skip shows how the skip is paid.
    void ShowSkipPrice();
    void HoldGameTime();
    void ReleaseGameTime();
    void ShowNativeAd();
    void HideNativeAd();
    void PlayClip(const Clip& clip) const;

    bool paused_ = false;
    float speedBeforePause_ = 1.0f;
    bool levelEnded_ = false;
    bool won_ = false;
    bool extraClaimed_ = false;
    bool movingOn_ = false;
};

}  // namespace torvin::ui
