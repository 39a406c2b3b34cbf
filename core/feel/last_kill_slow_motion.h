// LastKillSlowMotion: a short slow motion when the level's last enemy falls.
//
// It sits beside the level's referee and starts when the referee decides a win (OnLevelPass,
// raised at the last enemy's death). The game speed eases from what it was down to
// `m_slowGameSpeed` over `m_easeInSeconds`, holds for `m_holdSeconds`, and eases back over
// `m_easeOutSeconds`, all in real time, so the slow motion lasts the same however slow it
// gets. It ends on the speed it found. Leaving it early (the level unloaded, the object
// deactivated) puts that speed back at once; so a scene change never leaves the game slowed.
// Someone else setting the game speed meanwhile (a pause) takes over: the slow motion stops
// touching the speed from that frame on.
//
// The referee's report waits one second of game time after the decision, so it comes later
// in real time while the game is slowed: with the defaults (0.25 for 0.1 + 0.35 + 0.4 s) the
// slowed part holds about 0.4 s of game time in 0.85 s of real time, and the report comes
// about 1.45 s after the last kill instead of 1 s.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/time/routine.h"

namespace stravo::core {

class LevelStateObserver;

class LastKillSlowMotion : public engine::Component {
public:
    float m_slowGameSpeed = 0.25f;
    float m_easeInSeconds = 0.1f;
    float m_holdSeconds = 0.35f;
    float m_easeOutSeconds = 0.4f;

    bool IsSlowing() const { return slowing_; }
    // Starts the slow motion (the referee's pass calls it); nothing while one is under way.
    void Begin();

    void OnValidate();
    void onFirstActive() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    engine::Routine run();
    // The share of the way down to the slow speed, `seconds` into the slow motion.
    float depthAt(float seconds) const;
    void end(bool restore);

    engine::Handle<LevelStateObserver> referee_;
    bool slowing_ = false;
    float speedBefore_ = 1.0f;
    float speedSet_ = 1.0f;
};

}  // namespace stravo::core
