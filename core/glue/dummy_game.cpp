/*
 * Turns the hub's category and level numbers into a level in the scene, and the restart and
 * forward events into scene loads. CurrentLevelTemplate only looks the template up;
 * CreateCurrentLevel makes the copy. The two sides meet in the hub's level number: GoForward
 * changes it before asking for the scene, so the level created next follows the new number.
 */
#include "core/glue/dummy_game.h"

#include "core/glue/game_entry.h"
#include "engine/content/registration.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "framework/bridge/ads_manager.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"

#include <string>

namespace torvin {
namespace {

using manager::GameEvent;
using manager::TorvinManager;

const auto registered = engine::registerComponent<DummyGame>("DummyGame")
                            .field("levelRoot", &DummyGame::levelRoot)
                            .operation("ShowBanner", &DummyGame::ShowBanner)
                            .operation("HideBanner", &DummyGame::HideBanner)
                            .operation("ShowInterstitial", &DummyGame::ShowInterstitial)
                            .operation("ShowRewardedVideo", &DummyGame::ShowRewardedVideo)
                            .operation("ShowNative", &DummyGame::ShowNative)
                            .operation("HideNative", &DummyGame::HideNative)
                            .operation("GameWin", &DummyGame::GameWin)
                            .operation("GameLose", &DummyGame::GameLose)
                            .operation("ShowToast", &DummyGame::ShowToast);

// One ads test operation: `call` on the hub's ads manager, nothing without one.
void AdsTestCall(void (*call)(bridge::AdsManager&)) {
    // The parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
    if (bridge::AdsManager* ads = TorvinManager::adsManager()) {
        call(*ads);
    }
}

}  // namespace

const engine::Template* DummyGame::CurrentLevelTemplate() {
    TorvinManager* hub = TorvinManager::instance();
    if (!hub) {
        engine::log::error("no hub: the game scene cannot tell which level to create");
        return nullptr;
    }
    const auto* categories = hub->gameCategory();
    // A negative category is refused before the cast to an unsigned index, where it would become a
    // huge number.
    if (!categories || hub->category < 0 ||
        static_cast<std::size_t>(hub->category) >= categories->size()) {
        hub->LogError("the current category " + std::to_string(hub->category) +
                      " is not in the settings' gameCategory");
        return nullptr;
    }
    const manager::CategoryInfo& category = (*categories)[static_cast<std::size_t>(hub->category)];
    // The level number goes in as it is, with no range check here; fitting it to the templates is
    // left to LevelTemplate.
    const auto level = category.LevelTemplate(hub->level);
    if (!level) {
        hub->LogError("category " + std::to_string(hub->category) +
                      " has no level template for level " + std::to_string(hub->level));
    }
    // The plain pointer owns nothing, so callers should use it at once and not store it. It is
    // null when the lookup failed.
    return level.get();
}

bool DummyGame::CreateCurrentLevel() {
    const engine::Template* level = CurrentLevelTemplate();
    if (!level) {
        return false;
    }
    engine::SceneObject* root = levelRoot.get();
    if (!root) {
        engine::log::error("\"{}\" has no levelRoot to create the level under", object().path());
        return false;
    }
    // No null test is needed: CurrentLevelTemplate gives a template only when there is a hub.
    const TorvinManager* hub = TorvinManager::instance();
    // The log counts from 1, so level 0 of category 0 appears as level 1 of category 1.
    engine::log::info("creating level {} of category {}: {}", hub->level + 1, hub->category + 1,
                      level->path());
    return level->makeCopy(runtime(), root) != nullptr;
}

void DummyGame::onFirstActive() {
    CreateCurrentLevel();
}

void DummyGame::onEnabled() {
    // The events live outside this object, so each subscription here needs its match in
    // onDisabled. A subclass that overrides either method must call this one too, or it loses
    // restart and forward.
    GameEvent::RestartLevel.subscribe<&DummyGame::OnRestartLevel>(this);
    GameEvent::ForwardLevel.subscribe<&DummyGame::OnForwardLevel>(this);
}

void DummyGame::onDisabled() {
    GameEvent::RestartLevel.unsubscribe<&DummyGame::OnRestartLevel>(this);
    GameEvent::ForwardLevel.unsubscribe<&DummyGame::OnForwardLevel>(this);
}

void DummyGame::OnRestartLevel() {
    // The hub's level is left alone, so loading the same scene again creates the same level.
    runtime().loadScene(runtime().currentScene().name());
}

void DummyGame::OnForwardLevel() {
    TorvinManager* hub = TorvinManager::instance();
    // The question concerns the level about to be entered, not the current one: on level 4 it asks
    // about 5. Without a hub this also takes the direct way, and GoForward then only writes its
    // log line.
    if (!hub || !hub->IsLevelLocked(hub->level + 1)) {
        GoForward();
        return;
    }
    // The answer may come after this component is gone, so the callback keeps a handle and tests
    // it, where a captured `this` could dangle.
    engine::Handle<DummyGame> self(this);
    hub->ConfirmUnlockLevel([self](bool confirmed) {
        if (confirmed && self) {
            engine::log::info("confirmed is True");
            self->GoForward();
        }
    });
}

void DummyGame::GoForward() {
    TorvinManager* hub = TorvinManager::instance();
    engine::log::info("level is {}", hub ? hub->level : 0);
    if (hub) {
        // The number must go up before the scene is entered, since the new level is looked up from
        // it.
        hub->level += 1;
        EnterGameScene(runtime());
    }
}

void DummyGame::ShowBanner() {
    AdsTestCall([](bridge::AdsManager& ads) { ads.ShowBannerAd(0); });
}

void DummyGame::HideBanner() {
    AdsTestCall([](bridge::AdsManager& ads) { ads.HideBannerAd(); });
}

void DummyGame::ShowInterstitial() {
    AdsTestCall([](bridge::AdsManager& ads) { ads.ShowInterstitialAd(nullptr, 0); });
}

void DummyGame::ShowRewardedVideo() {
    AdsTestCall([](bridge::AdsManager& ads) { ads.ShowRewardedVideoAd(nullptr, 0); });
}

void DummyGame::ShowNative() {
    AdsTestCall([](bridge::AdsManager& ads) { ads.ShowNativeAd(0); });
}

void DummyGame::HideNative() {
    AdsTestCall([](bridge::AdsManager& ads) { ads.HideNativeAd(0); });
}

void DummyGame::GameWin() {
    // The hub hears of the win first, so listeners of LevelComplete run after CompleteLevel has
    // returned. Without a hub the event is still raised.
    if (TorvinManager* hub = TorvinManager::instance()) {
        hub->CompleteLevel(1);
    }
    GameEvent::LevelComplete.raise();
}

void DummyGame::GameLose() {
    // A loss is only announced; unlike in GameWin, the hub is not called.
    GameEvent::LevelFail.raise("");
}

void DummyGame::ShowToast() {
    GameEvent::ToastPoped.raise("这是一个TOAST.");
}

}  // namespace torvin
