// UIManager: the level's own overlay.
//
// The start overlay (this object's image and button) catches the first tap and shows the
// finger hint; the bullet icons follow the hero's magazine each frame; the dead/total
// counter is written at each enemy death; the next-level and replay actions load scenes by
// the stored level number. The end-of-level panel shows once the level is decided and the
// hero's bullet has faded (the referee's pass and loss set the two show flags).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <cstdint>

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

    static inline bool isShowCompleteLevelUI = false;
    static inline bool isShowLossLevelUI = false;
    static inline bool isPlayerBulletFade = false;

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
    void ShowCompleteLevel() { isShowCompleteLevelUI = true; }
    void ShowLossLevel() { isShowLossLevelUI = true; }
};

}  // namespace stravo::core
