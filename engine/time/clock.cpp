/*
 * Scales each frame's real duration into game time and a count of physics steps, carrying time
 * short of a step over to later frames.
 */
#include "engine/time/clock.h"

#include <algorithm>

namespace engine {

double SteadyTimeSource::nextFrameSeconds() {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0.0;
    }
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds;
}

int Clock::beginFrame(double realSeconds) {
    realSeconds = std::max(realSeconds, 0.0);
    ++frameCount_;
    realFrameSeconds_ = static_cast<float>(realSeconds);
    realTime_ += realSeconds;
    const double scaled = realSeconds * gameSpeed_;
    frameSeconds_ = static_cast<float>(scaled);
    time_ += scaled;

    accumulator_ += scaled;
    int steps = 0;
    // A tiny tolerance so that 0.02 s frames give exactly one step despite rounding.
    const double step = physicsStep_;
    while (accumulator_ + 1e-9 >= step && steps < maxStepsPerFrame_) {
        accumulator_ -= step;
        ++steps;
    }
    // At the cap, at most one step of backlog survives: a 1 s frame with 0.02 s steps runs 8, and
    // the remaining 0.84 s shrinks to 0.02.
    if (steps == maxStepsPerFrame_) {
        accumulator_ = std::min(accumulator_, step);
    }
    accumulator_ = std::max(accumulator_, 0.0);
    return steps;
}

}  // namespace engine
