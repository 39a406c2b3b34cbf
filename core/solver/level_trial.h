// One play of a level by the solver, through the route a finger takes.
//
// A trial loads the level into a fresh runtime, taps the start overlay away and plays shots,
// each a touch script (a press on the hero, a drag, a release) handed to the input system as
// `stravo --headless --script` hands its file: frame for frame the same, so a set of shots a
// trial played is a touch script that plays the same way. After a shot the trial runs frames
// until its bullet has faded and the level is still for a moment, or until the level is
// decided, and answers how many frames that took; replaying the shot later waits exactly as
// long. The level's state is read from the game's own components: the referee for the
// outcome, the enemies' health, the hero's magazine, the drawing zone and the camera.
#pragma once

#include "core/solver/candidate_paths.h"
#include "engine/log/result.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace stravo::core {

class LevelStateObserver;

enum class LevelOutcome { Open, Won, Lost };

class LevelTrial {
public:
    // The most frames a shot may take to settle: its bullet has long faded by then.
    static constexpr std::size_t kMaxShotFrames = 900;
    // Frames without a hero bullet before a shot counts as settled (bodies still falling).
    static constexpr std::size_t kQuietFrames = 12;

    // Loads `level` into `runtime` (fresh, nothing loaded yet; see loadLevel). The reason when
    // the level cannot be loaded or has no hero to press.
    static engine::Result<LevelTrial> begin(engine::Runtime& runtime, std::string_view level);
    // A trial over the level `runtime` plays now (the game scene's, say), to read its state
    // and make drags for it; it loads nothing.
    static LevelTrial over(engine::Runtime& runtime) { return LevelTrial(runtime); }
    // The touch script of the start tap at the centre of a screen of `size`.
    static std::string openingScript(const glm::ivec2& size);

    // Plays one shot's touch script, then runs frames until the shot has settled or the level
    // is decided; answers those frames. The reason when the script cannot be read.
    engine::Result<std::size_t> playShot(std::string_view script);
    // Plays a script, then exactly `frames` frames more.
    engine::Status replay(std::string_view script, std::size_t frames);

    LevelOutcome outcome() const;
    bool hasReferee() const;
    // Whether the level is marked as one that teaches a curve (LevelStage::m_teachesCurve).
    bool teachesCurve() const;
    // The health of the enemies still standing, summed: what the shots still have to take.
    int enemyHealthLeft() const;
    int enemyCount() const;
    int bulletsLeft() const;
    // The level as the next shot is planned from.
    LevelLayout layout() const;

    // The screen point (pixels) over a point (x, z) of the muzzle's plane, and over the hero.
    glm::vec2 screenOf(const glm::vec2& planePoint) const;
    glm::vec2 heroOnScreen() const;
    glm::ivec2 screenSize() const;
    // The touch script of a drag from the hero through `path`, sampled densely enough that
    // the path chooser stores every bend; points off the screen are left out.
    std::string dragScript(const PlanePath& path) const;

private:
    explicit LevelTrial(engine::Runtime& runtime) : runtime_(&runtime) {}
    engine::Result<std::size_t> play(std::string_view script);
    const LevelStateObserver* referee() const;

    engine::Runtime* runtime_;
};

}  // namespace stravo::core
