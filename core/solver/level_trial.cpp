/*
 * Drives a level by touch scripts and reads back how it stands. A trial holds only a pointer to a
 * runtime it does not own, and looks components up afresh at each question, so answers follow the
 * current frame and the runtime must outlive the trial. The usual round is to read the layout,
 * turn a planned path into a drag script, play it until the shot settles, then ask for the outcome
 * and the health left. The frame count from that play, given to a replay with the same script on a
 * fresh runtime, brings back the same state.
 */
#include "core/solver/level_trial.h"

#include "core/bullets/player_bullet.h"
#include "core/characters/npc.h"
#include "core/hero/gun_magazine.h"
#include "core/hero/player.h"
#include "core/hero/player_gun.h"
#include "core/level/level_stage.h"
#include "core/level/level_state_observer.h"
#include "core/path/path_chooser.h"
#include "core/solver/level_source.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"

#include <fmt/format.h>

#include <algorithm>

namespace stravo::core {
namespace {

// Frames after the start tap before the first shot, as the committed scripts wait.
constexpr std::size_t kFramesAfterTap = 5;
// Drag samples lie this much farther apart than the chooser's thinning distance, so that it
// stores each of them.
constexpr float kSampleSpacingFactor = 1.15f;

// One decimal, so a position is rounded to a tenth of a pixel. The trial plays this same text, so
// a later replay meets the same rounding.
std::string pointText(const glm::vec2& p) {
    return fmt::format("{:.1f} {:.1f}", p.x, p.y);
}

}  // namespace

engine::Result<LevelTrial> LevelTrial::begin(engine::Runtime& runtime, std::string_view level) {
    if (const engine::Status loaded = loadLevel(runtime, level); !loaded) {
        return loaded.failure();
    }
    LevelTrial trial(runtime);
    // The layout, screen and drag methods dereference these three without a check of their own, so
    // they must be known to exist before a trial is handed out. A trial made by `over` skips this
    // test, and its caller has to be sure of them.
    if (!runtime.findFirst<Player>() || !runtime.findFirst<PathChooser>() ||
        !engine::Camera::main(runtime)) {
        return engine::fail(fmt::format(
            "the level \"{}\" has no hero, path chooser or main camera to play it with", level));
    }
    return trial;
}

std::string LevelTrial::openingScript(const glm::ivec2& size) {
    const std::string centre = pointText(glm::vec2(size) * 0.5f);
    // On a 1080 by 1920 screen this gives "down 540.0 960.0", "up 540.0 960.0" and "wait 5".
    return fmt::format("down {}\nup {}\nwait {}\n", centre, centre, kFramesAfterTap);
}

engine::Result<std::size_t> LevelTrial::play(std::string_view script) {
    // The whole script is parsed before a frame runs, so an unreadable one leaves the level
    // untouched.
    const engine::Result<engine::TouchScript> parsed =
        engine::TouchScript::parse(script, "the solver's shot");
    if (!parsed) {
        return parsed.failure();
    }
    runtime_->system<engine::InputSystem>().play(*parsed);
    for (std::size_t frame = 0; frame < parsed->frameCount(); ++frame) {
        runtime_->runFrame();
    }
    return parsed->frameCount();
}

engine::Result<std::size_t> LevelTrial::playShot(std::string_view script) {
    if (const auto played = play(script); !played) {
        return played.failure();
    }
    std::size_t frames = 0;
    std::size_t quiet = 0;
    // Quiet frames must come in a row, since a bullet in sight sets the count back to zero. If a
    // bullet is last seen after frame 200, frames 201 to 212 are quiet and the answer is 212. A
    // level decided while the script itself was playing answers 0, and reaching the cap answers
    // 900 without a failure. The script's own frames are not counted.
    while (frames < kMaxShotFrames && outcome() == LevelOutcome::Open && quiet < kQuietFrames) {
        runtime_->runFrame();
        ++frames;
        quiet = runtime_->findFirst<PlayerBullet>() ? 0 : quiet + 1;
    }
    return frames;
}

engine::Status LevelTrial::replay(std::string_view script, std::size_t frames) {
    if (const auto played = play(script); !played) {
        return played.failure();
    }
    // These frames run even if the level is decided on the way, so the total matches the count
    // asked for.
    runtime_->runFrames(static_cast<int>(frames));
    return {};
}

const LevelStateObserver* LevelTrial::referee() const {
    return runtime_->findFirst<LevelStateObserver>();
}

bool LevelTrial::hasReferee() const {
    return referee() != nullptr;
}

bool LevelTrial::teachesCurve() const {
    const LevelStage* stage = runtime_->findFirst<LevelStage>();
    return stage && stage->m_teachesCurve;
}

LevelOutcome LevelTrial::outcome() const {
    // Without a referee the level reads as open for good, which is why the solver asks hasReferee
    // before it searches.
    const LevelStateObserver* observer = referee();
    if (!observer || !observer->m_isObserveringStopped) {
        return LevelOutcome::Open;
    }
    // The referee stops at the deciding death: the last enemy's, or a hostage's first.
    const bool allDead = observer->m_countOfEnemies > 0 &&
                         observer->m_countOfDeadEnemies >= observer->m_countOfEnemies;
    // With three enemies, a stop at three dead is a win, while a stop at two dead is a loss. The
    // count above zero keeps a level without enemies from passing as won.
    return allDead ? LevelOutcome::Won : LevelOutcome::Lost;
}

int LevelTrial::enemyHealthLeft() const {
    int health = 0;
    for (const Enemy* enemy : runtime_->findAll<Enemy>()) {
        // A hit may take more health than was left. Without the floor at zero, enemies at -1 and 2
        // would sum to 1 and hide a hit that is still needed.
        health += std::max(enemy->m_health, 0);
    }
    return health;
}

int LevelTrial::enemyCount() const {
    return static_cast<int>(runtime_->findAll<Enemy>().size());
}

int LevelTrial::bulletsLeft() const {
    const Player* hero = runtime_->findFirst<Player>();
    const PlayerGun* gun = hero ? hero->m_gun.get() : nullptr;
    const GunMagazine* magazine = gun ? gun->Magazine.get() : nullptr;
    // A missing hero, gun or magazine counts as no bullets. The search stops on zero before it
    // divides health by bullets.
    return magazine ? std::max(magazine->CountOfBullets(), 0) : 0;
}

LevelLayout LevelTrial::layout() const {
    LevelLayout layout;
    const Player& hero = *runtime_->findFirst<Player>();
    const glm::vec3 muzzle = hero.StartOfBulletPath();
    // World x and z become the x and y of a plane point, here and for the zone, enemies and
    // hostages below; screenOf undoes the same mapping.
    layout.muzzle = {muzzle.x, muzzle.z};
    if (const engine::Collider* zone =
            runtime_->findFirst<PathChooser>()->m_zoneOfPathChoosing.get()) {
        // The zone is taken as the box around its collider along the world axes. Without a
        // collider both corners stay at the origin.
        const engine::Bounds bounds = zone->bounds();
        layout.zoneMin = {bounds.min.x, bounds.min.z};
        layout.zoneMax = {bounds.max.x, bounds.max.z};
    }
    for (const Enemy* enemy : runtime_->findAll<Enemy>()) {
        if (!enemy->IsDead()) {
            const glm::vec3 at = enemy->transform().position();
            layout.enemies.push_back({{at.x, at.z}, enemy->m_health});
        }
    }
    for (const Hostage* hostage : runtime_->findAll<Hostage>()) {
        if (!hostage->IsDead()) {
            const glm::vec3 at = hostage->transform().position();
            layout.hostages.push_back({at.x, at.z});
        }
    }
    return layout;
}

glm::vec2 LevelTrial::screenOf(const glm::vec2& planePoint) const {
    const float height = runtime_->findFirst<Player>()->StartOfBulletPath().y;
    // The muzzle's height is put back so that the point projected lies on the plane the paths are
    // planned on; at another height a tilted camera would show it elsewhere on the screen.
    const glm::vec3 screen =
        engine::Camera::main(*runtime_)->worldToScreen({planePoint.x, height, planePoint.y});
    return {screen.x, screen.y};
}

glm::vec2 LevelTrial::heroOnScreen() const {
    // The chest: a press there lands on the hero's collider.
    const glm::vec3 chest =
        runtime_->findFirst<Player>()->transform().position() + glm::vec3(0, 1, 0);
    const glm::vec3 screen = engine::Camera::main(*runtime_)->worldToScreen(chest);
    return {screen.x, screen.y};
}

glm::ivec2 LevelTrial::screenSize() const {
    return runtime_->system<engine::Screen>().size();
}

std::string LevelTrial::dragScript(const PlanePath& path) const {
    // The spacing scales with the chooser's own setting: a thinning distance of 0.2 gives samples
    // up to 0.23 apart.
    const float spacing = runtime_->findFirst<PathChooser>()->m_pathChoosingApproximationAmount *
                          kSampleSpacingFactor;
    const glm::vec2 size = screenSize();
    std::string script = fmt::format("down {}\n", pointText(heroOnScreen()));
    // Starts on the hero so that the release has a place even when no point of the path is on the
    // screen; the script is then a press and release on one spot.
    glm::vec2 last = heroOnScreen();
    // Both the samples and their screen points depend on the layout and camera of this moment, so
    // the script belongs to a level in this same state.
    for (const glm::vec2& point : densified(layout(), path, spacing)) {
        const glm::vec2 screen = screenOf(point);
        // A point exactly on the screen's edge is kept. Skipped points leave a gap that the next
        // kept move crosses in one step, and the finger lifts at the last point kept.
        if (screen.x < 0.0f || screen.y < 0.0f || screen.x > size.x || screen.y > size.y) {
            continue;
        }
        script += fmt::format("move {}\n", pointText(screen));
        last = screen;
    }
    return script + fmt::format("up {}\n", pointText(last));
}

}  // namespace stravo::core
