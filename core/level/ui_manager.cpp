/*
 * Drives the level overlay: tips, enemy counter, bullet icons, end panel and the change to another
 * scene. The referee's outcome notifications only set flags; onFrame polls them and opens the
 * panel once the level is decided, the dead bodies have settled or the cap has run out, and a hero
 * bullet has faded since the decision. Bullets are followed through the player's OnShoot, and
 * their fading calls TryToShowUI. The flags live in LevelPlayState and outlast the overlay, so
 * onCreated must clear them or one level's result would carry over into the next.
 */
#include "core/level/ui_manager.h"

#include "core/bullets/bullet.h"
#include "core/characters/bone.h"
#include "core/characters/npc.h"
#include "core/characters/ragdoll.h"
#include "core/hero/gun_magazine.h"
#include "core/hero/player.h"
#include "core/level/level_number_manager.h"
#include "core/level/level_order.h"
#include "core/level/level_play_state.h"
#include "core/level/level_state_observer.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<UIManager>("UIManager")
                            .field("_tapToDrawTip", &UIManager::_tapToDrawTip)
                            .field("_fingerTip", &UIManager::_fingerTip)
                            .field("_countOfEnemies", &UIManager::_countOfEnemies)
                            .field("_nextLevelButton", &UIManager::_nextLevelButton)
                            .field("_retryLevelButton", &UIManager::_retryLevelButton)
                            .field("_CompletePanel", &UIManager::_CompletePanel)
                            .field("_victoryLevelText", &UIManager::_victoryLevelText)
                            .field("_lossLevelText", &UIManager::_lossLevelText)
                            .field("_gunMagazineScript", &UIManager::_gunMagazineScript)
                            .field("_bullet5", &UIManager::_bullet5)
                            .field("_bullet4", &UIManager::_bullet4)
                            .field("_bullet3", &UIManager::_bullet3)
                            .field("_bullet2", &UIManager::_bullet2)
                            .field("_bullet1", &UIManager::_bullet1)
                            .field("observer", &UIManager::observer)
                            .field("m_levelOrder", &UIManager::m_levelOrder)
                            .field("m_winSound", &UIManager::m_winSound)
                            .field("m_loseSound", &UIManager::m_loseSound)
                            .field("m_settledSpeed", &UIManager::m_settledSpeed)
                            .field("m_settledSeconds", &UIManager::m_settledSeconds)
                            .field("m_settleCapSeconds", &UIManager::m_settleCapSeconds)
                            .validate(&UIManager::OnValidate)
                            .operation("InitialBlock", &UIManager::InitialBlock)
                            .operation("NextLevel", &UIManager::NextLevel)
                            .operation("Replay", &UIManager::Replay);

// An empty handle is skipped, so an overlay may leave out parts it does not use.
void setShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->setActive(shown);
    }
}

void setBool(const engine::Handle<engine::Animator>& animator, const char* name) {
    if (engine::Animator* target = animator.get()) {
        target->setBool(name, true);
    }
}

// The end-panel flags shared by every overlay of the run.
LevelPlayState::OverlayFlags& flagsOf(engine::Runtime& runtime) {
    return runtime.system<LevelPlayState>().overlay;
}

}  // namespace

// Zero stays allowed for the three limits. A cap of 0, for example, makes BodiesHaveFallen true at
// once, so the panel waits for the bullet's fade alone.
void UIManager::OnValidate() {
    m_settledSpeed = std::max(m_settledSpeed, 0.0f);
    m_settledSeconds = std::max(m_settledSeconds, 0.0f);
    m_settleCapSeconds = std::max(m_settleCapSeconds, 0.0f);
}

void UIManager::onCreated() {
    flagsOf(runtime()) = {};
}

void UIManager::onFirstActive() {
    _image_UIManager = object().component<engine::Image>();
    _button_UIManager = object().component<engine::Button>();
    setShown(_tapToDrawTip, true);
    setShown(_fingerTip, false);
    if (LevelStateObserver* referee = observer.get()) {
        referee->OnEnemyDeath.subscribe<&UIManager::UpdateCounter>(this);
        referee->OnLevelPass.subscribe<&UIManager::ShowCompleteLevel>(this);
        referee->OnLevelLoss.subscribe<&UIManager::ShowLossLevel>(this);
        // A referee started before the overlay (the game scene's, over the level it just
        // made) already knows the total the authored counter cannot.
        if (referee->CountOfEnemies() > 0) {
            UpdateCounter(referee->m_countOfDeadEnemies);
        }
    }
    // Kept as a handle so that onDestroyed unsubscribes from this same player, not from whichever
    // one a new search would find.
    m_player = runtime().findFirst<Player>();
    if (Player* player = m_player.get()) {
        player->OnShoot.subscribe<&UIManager::TrackFiredBullet>(this);
    }
}

void UIManager::onDestroyed() {
    // The referee or the player may be destroyed before the overlay, hence the checks before
    // unsubscribing.
    if (LevelStateObserver* referee = observer.get()) {
        referee->OnEnemyDeath.unsubscribe<&UIManager::UpdateCounter>(this);
        referee->OnLevelPass.unsubscribe<&UIManager::ShowCompleteLevel>(this);
        referee->OnLevelLoss.unsubscribe<&UIManager::ShowLossLevel>(this);
    }
    if (Player* player = m_player.get()) {
        player->OnShoot.unsubscribe<&UIManager::TrackFiredBullet>(this);
    }
}

// Swaps the first tip for the finger tip and disables the overlay's own image and button. The
// object itself stays active, since the counter, the icons and the end panel are still driven from
// it.
void UIManager::InitialBlock() {
    setShown(_tapToDrawTip, false);
    setShown(_fingerTip, true);
    if (engine::Image* image = _image_UIManager.get()) {
        image->setEnabled(false);
    }
    if (engine::Button* button = _button_UIManager.get()) {
        button->setEnabled(false);
    }
}

void UIManager::UpdateCounter(std::uint32_t deadEnemies) {
    if (engine::TextLabel* counter = _countOfEnemies.get()) {
        // With two of five enemies dead the label reads "2/5"; without an observer the total is
        // shown as 0.
        const std::uint32_t total = observer ? observer->CountOfEnemies() : 0;
        counter->setText(fmt::format("{}/{}", deadEnemies, total));
    }
}

void UIManager::onFrame() {
    if (const GunMagazine* magazine = _gunMagazineScript.get()) {
        const std::int32_t count = magazine->CountOfBullets();
        // There are five icons. With 7 bullets they are left as they stand until the count drops
        // to 5, which enables them all; at 4, _bullet5 goes out.
        if (count <= 5) {
            const std::array<const engine::Handle<engine::Image>*, 5> icons{
                &_bullet1, &_bullet2, &_bullet3, &_bullet4, &_bullet5};
            for (std::size_t k = 0; k < icons.size(); ++k) {
                if (engine::Image* icon = icons[k]->get()) {
                    // The icons are ordered from _bullet1 up, so a count of 3 enables indexes 0 to
                    // 2 and an empty magazine disables all five.
                    icon->setEnabled(static_cast<std::int32_t>(k) < count);
                }
            }
        }
    }
    LevelPlayState::OverlayFlags& flags = flagsOf(runtime());
    const bool decided = flags.isShowCompleteLevelUI || flags.isShowLossLevelUI;
    // The order of these tests matters. BodiesHaveFallen also updates quietSince_, so it has to
    // run on each frame after the decision, even while the bullet is still flying. With the fade
    // tested first, time in which limbs were moving could be counted as quiet.
    if (!decided || !BodiesHaveFallen() || !flags.isPlayerBulletFade) {
        return;
    }
    if (flags.isShowCompleteLevelUI) {
        // If both flags are set the win prevails, because the loss flag is cleared before the
        // second block tests it.
        flags.isShowLossLevelUI = false;
        setBool(_CompletePanel, "CompletePanel");
        setBool(_victoryLevelText, "VictoryTextAppear");
        setBool(_nextLevelButton, "ButtonAppear");
        playOutcome(m_winSound);
    }
    if (flags.isShowLossLevelUI) {
        flags.isShowCompleteLevelUI = false;
        setBool(_CompletePanel, "CompletePanel");
        setBool(_lossLevelText, "LossTextAppear");
        setBool(_retryLevelButton, "ButtonAppear");
        playOutcome(m_loseSound);
    }
}

// True once no dead limb has moved for m_settledSeconds, or once m_settleCapSeconds have passed
// since the decision. With 0.5 and 3, a limb last moving 1.2 s after the decision lets the panel
// open at 1.7 s, and one that never rests holds it back until 3 s.
bool UIManager::BodiesHaveFallen() {
    const double now = runtime().clock().realTime();
    if (aDeadLimbMoves()) {
        quietSince_ = now;
    }
    return now - quietSince_ >= m_settledSeconds || now - decidedAt_ >= m_settleCapSeconds;
}

bool UIManager::aDeadLimbMoves() const {
    for (const Ragdoll* ragdoll : runtime().findAll<Ragdoll>()) {
        const NPC* owner = ragdoll->Owner();
        // Living characters do not count, so one still moving about does not delay the panel.
        if (!owner || !owner->IsDead()) {
            continue;
        }
        for (const auto& bone : ragdoll->m_bones) {
            const engine::RigidBody* body = bone ? bone->m_rigidbody.get() : nullptr;
            // Missing bones and bodies are passed over. The comparison is strict, so a limb moving
            // at exactly m_settledSpeed counts as settled.
            if (body && !body->isSleeping() && glm::length(body->velocity()) > m_settledSpeed) {
                return true;
            }
        }
    }
    return false;
}

void UIManager::playOutcome(const std::shared_ptr<const engine::SoundClip>& clip) {
    // The flags stay set while the panel is up, so onFrame gets here on every later frame; this
    // guard keeps the sound to a single play.
    if (outcomePlayed_) {
        return;
    }
    outcomePlayed_ = true;
    if (engine::AudioSource* source = object().component<engine::AudioSource>(); source && clip) {
        source->playOneShot(clip);
    }
}

void UIManager::TrackFiredBullet(float, Bullet* firedBullet) {
    if (firedBullet) {
        // Subscribed per bullet, since each shot makes a new one with its own OnFade.
        firedBullet->OnFade.subscribe<&UIManager::TryToShowUI>(this);
    }
}

void UIManager::TryToShowUI() {
    LevelPlayState::OverlayFlags& flags = flagsOf(runtime());
    // A fade before the decision is ignored; the panel waits for a bullet that fades after it.
    if (flags.isShowCompleteLevelUI || flags.isShowLossLevelUI) {
        flags.isPlayerBulletFade = true;
    }
}

void UIManager::ShowCompleteLevel() {
    flagsOf(runtime()).isShowCompleteLevelUI = true;
    // Both times start at the decision, so calm before it does not count towards the settling time
    // and the cap is measured from the outcome.
    decidedAt_ = quietSince_ = runtime().clock().realTime();
}

void UIManager::ShowLossLevel() {
    flagsOf(runtime()).isShowLossLevelUI = true;
    decidedAt_ = quietSince_ = runtime().clock().realTime();
}

void UIManager::NextLevel() {
    const LevelOrder* order = m_levelOrder.get();
    // An empty list has to be refused here, because numberAfter would still answer 1 and
    // sceneOf(1) would throw.
    if (!order || order->count() == 0) {
        engine::log::error(
            "the level overlay on \"{}\" has no level order to find the next level in",
            object().path());
        return;
    }
    const std::string& playing = runtime().currentScene().name();
    // The scene being played decides the current level; the stored number serves only when that
    // scene is not in the order. With Rescue, Boss, Gunfight, playing Boss gives 2 and then 3, and
    // playing Gunfight leads back to 1.
    const std::int32_t current =
        order->numberOf(playing).value_or(LevelNumberManager::levelNumber(runtime()));
    const std::int32_t next = order->numberAfter(current);
    const std::string& scene = order->sceneOf(next);
    // Checked before the number is stored, so a name the build lacks changes neither the saved
    // progress nor the current scene.
    if (!runtime().scenes().find(scene)) {
        engine::log::error(
            "the level order of the overlay on \"{}\" names \"{}\" as level {}, a scene the "
            "build does not have",
            object().path(), scene, next);
        return;
    }
    // Stored and flushed before the load, so the new scene's components already read the new
    // number.
    LevelNumberManager::UpdateLevelNumber(runtime(), next);
    runtime().loadScene(scene);
}

void UIManager::Replay() {
    // Loads the same scene again by name and leaves the stored level number untouched.
    runtime().loadScene(runtime().currentScene().name());
}

}  // namespace stravo::core
