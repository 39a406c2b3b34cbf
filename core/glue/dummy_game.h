// DummyGame: the framework's sample game-scene component, and the base of the game's own.
//
// When first active it creates the hub's current level: the template of the current category
// at the hub's level modulo the category's number of templates (the level number counts on
// past the templates, which repeat), as a child of `levelRoot`. While enabled it hears
// GameEvent.RestartLevel (the game scene is loaded again: the same level from the start) and
// GameEvent.ForwardLevel (level + 1, asking the hub's unlock question first when that level
// is a closed gate, then the game scene again). Neither saves the level number: the hub's
// level is a run value, and the main screen finds the next level from the save.
//
// The test operations (banner, interstitial, video, native ad, win, lose, toast) are bound
// to controls of a test layout; nothing in the code calls them. The ads ones ask the hub's ads
// manager for placement 0 with no completion, and do nothing without it.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

#include <cstdint>

namespace engine {
class Template;
}

namespace torvin::manager {
class TorvinManager;
}

namespace torvin {

class DummyGame : public engine::Component {
public:
    // ---- configured ----
    // The parent of the created level.
    engine::Handle<engine::SceneObject> levelRoot;

    // The template the hub's current level is made from: none without a hub, for a category
    // outside the catalogue, or for a category without templates (each is logged).
    static const engine::Template* CurrentLevelTemplate();

    virtual void OnRestartLevel();
    virtual void OnForwardLevel();

    // ---- test operations ----
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewardedVideo();
    void ShowNative();
    void HideNative();
    void GameWin();
    void GameLose();
    void ShowToast();

    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;

protected:
    // Creates the hub's current level under `levelRoot`; false when there is none to create.
    bool CreateCurrentLevel();

private:
    // Level + 1 and the game scene again; the log line is written even without a hub.
    void GoForward();
};

}  // namespace torvin
