// UIManager: the level's own overlay.
//
// The start overlay (this object's image and button) catches the first tap and shows the
// finger hint; the bullet icons follow the hero's magazine each frame; the dead/total
// counter is written at each enemy death, and at the start when the referee is already
// counting (in the game scene, whose level is made before the overlay starts). The end-of-level
// panel shows once the level is decided and the hero's bullet has faded (the referee's pass and
// loss set the two show flags, which every overlay of the run shares through the runtime's
// LevelPlayState). In the game scene the overlay has no end panel: the game screen's win and lose
// panels end a level.
//
// The panel also waits until the bodies have fallen: until no limb of a dead character has
// moved faster than `m_settledSpeed` for `m_settledSeconds` (a body just let go is still
// for a moment before it topples, so one quiet frame is not enough), or `m_settleCapSeconds`
// of real time after the decision, whichever comes first, so the player sees the last enemy
// drop before the panel covers it.
// When it shows, the outcome's sound plays once (`m_winSound` or `m_loseSound`, on the audio
// source of this object).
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
class SoundClip;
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
    std::shared_ptr<const engine::SoundClip> m_winSound;
    std::shared_ptr<const engine::SoundClip> m_loseSound;
    float m_settledSpeed = 0.35f;
    float m_settledSeconds = 0.3f;
    float m_settleCapSeconds = 2.0f;

    void InitialBlock();
    void NextLevel();
    void Replay();
    void TrackFiredBullet(float bulletSpeed, Bullet* firedBullet);
    void TryToShowUI();

    void OnValidate();
    void onCreated() override;
    void onFirstActive() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    void UpdateCounter(std::uint32_t deadEnemies);
    void ShowCompleteLevel();
    void ShowLossLevel();
    // Whether every dead character's limbs have been at rest long enough, or the wait for
    // them is over; called each frame once the level is decided.
    bool BodiesHaveFallen();
    bool aDeadLimbMoves() const;
    void playOutcome(const std::shared_ptr<const engine::SoundClip>& clip);

    double decidedAt_ = 0.0;   // real time of the referee's decision
    double quietSince_ = 0.0;  // real time since which no dead limb moved fast
    bool outcomePlayed_ = false;
};

}  // namespace stravo::core
