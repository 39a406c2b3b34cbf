/*
 * Steers the clock's game speed with a per-frame routine. Begin records the speed it finds, run
 * writes a new one each frame along the curve of depthAt, and end closes the run. speedSet_
 * remembers the last speed written, so a different one on the clock next frame shows that another
 * writer took over. slowing_ guards both Begin and end.
 */
#include "core/feel/last_kill_slow_motion.h"

#include "core/level/level_state_observer.h"
#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<LastKillSlowMotion>("LastKillSlowMotion")
                            .field("m_slowGameSpeed", &LastKillSlowMotion::m_slowGameSpeed)
                            .field("m_easeInSeconds", &LastKillSlowMotion::m_easeInSeconds)
                            .field("m_holdSeconds", &LastKillSlowMotion::m_holdSeconds)
                            .field("m_easeOutSeconds", &LastKillSlowMotion::m_easeOutSeconds)
                            .operation("Begin", &LastKillSlowMotion::Begin)
                            .validate(&LastKillSlowMotion::OnValidate);

// Smooth at both ends: no jolt when the slowing starts or ends.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The slope is zero at t = 0 and t = 1; a quarter of the way in, 0.25 gives only 0.15625.
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void LastKillSlowMotion::OnValidate() {
    m_slowGameSpeed = std::clamp(m_slowGameSpeed, 0.01f, 1.0f);
    m_easeInSeconds = std::max(m_easeInSeconds, 0.0f);
    m_holdSeconds = std::max(m_holdSeconds, 0.0f);
    m_easeOutSeconds = std::max(m_easeOutSeconds, 0.0f);
}

void LastKillSlowMotion::onFirstActive() {
    referee_ = object().component<LevelStateObserver>();
    if (LevelStateObserver* referee = referee_.get()) {
        referee->OnLevelPass.subscribe<&LastKillSlowMotion::Begin>(this);
    }
}

void LastKillSlowMotion::onDisabled() {
    // The routine ends with the object; the speed must not stay slowed after it.
    end(true);
}

void LastKillSlowMotion::onDestroyed() {
    if (LevelStateObserver* referee = referee_.get()) {
        referee->OnLevelPass.unsubscribe<&LastKillSlowMotion::Begin>(this);
    }
}

void LastKillSlowMotion::Begin() {
    // The subscription lasts until onDestroyed, not onDisabled, so a pass can still arrive while
    // the component is disabled.
    if (slowing_ || !isRunning()) {
        return;
    }
    slowing_ = true;
    speedBefore_ = runtime().clock().gameSpeed();
    // Must match the clock before the routine starts, or its first check would take a leftover
    // value for another writer and stop at once.
    speedSet_ = speedBefore_;
    startRoutine(run());
}

float LastKillSlowMotion::depthAt(float seconds) const {
    // With no ease-in this is false even at 0, so the division by zero is never reached. With the
    // defaults, 0.05 s gives 0.5, 0.3 s gives 1, and 0.65 s leaves 0.2 s of the ease-out, again
    // 0.5.
    if (seconds < m_easeInSeconds) {
        return smooth(seconds / m_easeInSeconds);
    }
    seconds -= m_easeInSeconds;
    if (seconds < m_holdSeconds) {
        return 1.0f;
    }
    seconds -= m_holdSeconds;
    return m_easeOutSeconds > 0.0f ? 1.0f - smooth(seconds / m_easeOutSeconds) : 0.0f;
}

engine::Routine LastKillSlowMotion::run() {
    const float total = m_easeInSeconds + m_holdSeconds + m_easeOutSeconds;
    engine::Clock& clock = runtime().clock();
    for (float elapsed = 0.0f; elapsed < total; elapsed += clock.realFrameSeconds()) {
        // An exact comparison works only while the clock returns the very value it was given.
        if (clock.gameSpeed() != speedSet_) {
            end(false);  // someone else set the speed: theirs stands
            co_return;
        }
        const float depth = depthAt(elapsed);
        // The slow speed is a share of the speed found: from 1 with 0.25, depth 0.5 gives 0.625;
        // from 2, full depth gives 0.5.
        speedSet_ = speedBefore_ + (speedBefore_ * m_slowGameSpeed - speedBefore_) * depth;
        clock.setGameSpeed(speedSet_);
        co_await engine::waitNextFrame();
    }
    // The speed may have changed during the last wait, after the loop's final check, so it is
    // compared once more before restoring.
    end(clock.gameSpeed() == speedSet_);
}

void LastKillSlowMotion::end(bool restore) {
    if (!slowing_) {
        return;
    }
    slowing_ = false;
    if (restore) {
        runtime().clock().setGameSpeed(speedBefore_);
    }
}

}  // namespace stravo::core
