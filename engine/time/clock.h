// Game time and real time.
//
// The clock is advanced once per frame by the runtime with the real duration of that frame
// (read from an injectable time source, so tests advance time exactly and never sleep).
// Game time is real time multiplied by the game speed; a scale of 0 stops game time and
// everything that runs on it (physics steps, game-time routines, delayed calls), while real
// time goes on. Physics runs in fixed steps of game time driven by an accumulator; a frame
// runs at most `maxStepsPerFrame` steps and drops the rest, so a long stall never snowballs.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Where the real duration of each frame comes from.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Seconds of real time since the previous call (the first call answers 0).
    virtual double nextFrameSeconds() = 0;
};

// The wall clock, for the window.
class SteadyTimeSource : public TimeSource {
public:
    double nextFrameSeconds() override;

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

// A fixed step per frame, or whatever the test sets before each frame.
class ManualTimeSource : public TimeSource {
public:
    explicit ManualTimeSource(double step = 1.0 / 60.0) : step_(step) {}
    void setStep(double step) { step_ = step; }
    double step() const { return step_; }
    double nextFrameSeconds() override { return step_; }

private:
    double step_;
};

class Clock {
public:
    static constexpr float kDefaultPhysicsStep = 0.02f;
    static constexpr int kDefaultMaxStepsPerFrame = 8;

    // Game-time duration of the current frame, or of the current physics step while one runs.
    float frameSeconds() const { return inPhysicsStep_ ? physicsStep_ : frameSeconds_; }
    // Real duration of the current frame.
    float realFrameSeconds() const { return realFrameSeconds_; }
    // Game time since the start, and real time since the start.
    double time() const { return time_; }
    double realTime() const { return realTime_; }
    std::uint64_t frameCount() const { return frameCount_; }

    float gameSpeed() const { return gameSpeed_; }
    // Negative scales are treated as 0.
    void setGameSpeed(float scale) { gameSpeed_ = scale > 0.0f ? scale : 0.0f; }

    float physicsStep() const { return physicsStep_; }
    void setPhysicsStep(float seconds) { physicsStep_ = seconds > 0.0f ? seconds : physicsStep_; }
    int maxStepsPerFrame() const { return maxStepsPerFrame_; }
    void setMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = steps > 0 ? steps : 1; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

    // Starts a frame lasting `realSeconds`; answers how many physics steps it runs.
    int beginFrame(double realSeconds);
    // Brackets one physics step (frameSeconds() answers the step meanwhile).
    void beginPhysicsStep() { inPhysicsStep_ = true; }
    void endPhysicsStep() { inPhysicsStep_ = false; }

private:
    float gameSpeed_ = 1.0f;
    float physicsStep_ = kDefaultPhysicsStep;
    int maxStepsPerFrame_ = kDefaultMaxStepsPerFrame;
    float frameSeconds_ = 0.0f;
    float realFrameSeconds_ = 0.0f;
    double time_ = 0.0;
    double realTime_ = 0.0;
    double accumulator_ = 0.0;
    std::uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace engine
