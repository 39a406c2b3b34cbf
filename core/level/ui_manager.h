// UIManager: the level's own overlay.
//
// The start overlay (this object's image and button) catches the first tap and shows the
// finger hint; the bullet icons follow the hero's magazine each frame; the dead/total
// counter is written at each enemy death. The end-of-level panel shows once the level is
// decided and the hero's bullet has faded (the referee's pass and loss set the two show
// flags, which every overlay of the run shares through the runtime's LevelPlayState).
//
// Once the last fired hero bullet has faded with the magazine empty and the level undecided,
// it raises GameEvent.OutOfBullets: the level stays open, and the game screen offers a retry
// and a skip.
//
// Replay reloads the level being played. NextLevel goes to the level after it in the level
// order (`m_levelOrder`), the first after the last, stores that level's number and loads its
// scene; from a scene that is not in the order it goes on from the stored number. A missing
// order, or a next level the build has no scene for, is logged and the scene stays.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <cstdint>
#include <memory>

namespace engine {
class Animator;
class Button;
class Image;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace stravo::core {

class Bullet;
class GunMagazine;
struct LevelOrder;
class LevelStateObserver;
class Player;

class UIManager : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _tapToDrawTip;
    engine::Handle<engine::SceneObject> _fingerTip;
    engine::Handle<engine::TextLabel> _countOfEnemies;
    engine::Handle<engine::Animator> _nextLevelButton;
    engine::Handle<engine::Animator> _retryLevelButton;
    engine::Handle<engine::Animator> _CompletePanel;
    engine::Handle<engine::Animator> _victoryLevelText;
    engine::Handle<engine::Animator> _lossLevelText;
    engine::Handle<engine::Image> _image_UIManager;
    engine::Handle<engine::Button> _button_UIManager;
    engine::Handle<GunMagazine> _gunMagazineScript;
    engine::Handle<engine::Image> _bullet5;
    engine::Handle<engine::Image> _bullet4;
    engine::Handle<engine::Image> _bullet3;
    engine::Handle<engine::Image> _bullet2;
    engine::Handle<engine::Image> _bullet1;
    engine::Handle<Player> m_player;
    engine::Handle<LevelStateObserver> observer;
    // The level scenes in play order, for the next-level action.
    std::shared_ptr<const LevelOrder> m_levelOrder;

    void InitialBlock();
    void NextLevel();
    void Replay();
    void TrackFiredBullet(float bulletSpeed, Bullet* firedBullet);
    void TryToShowUI();

    void onCreated() override;
    void onFirstActive() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    void UpdateCounter(std::uint32_t deadEnemies);
    void ReportOutOfBullets();
    void ShowCompleteLevel();
    void ShowLossLevel();

    // Hero bullets fired and not faded yet.
    std::int32_t bulletsInFlight_ = 0;
};

}  // namespace stravo::core
