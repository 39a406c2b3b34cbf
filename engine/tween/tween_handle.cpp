/*
 * Looks the tween up by id at each call instead of keeping a pointer, which would dangle once the
 * system frees a finished tween. The setters write straight into the tween they find and return
 * the handle for chaining. Delay, relative mode and start callback are accepted only before the
 * start; easing, loops, clock and completion callback can still change while the tween plays.
 */
#include "engine/tween/tween_handle.h"

#include "engine/log/log.h"
#include "engine/tween/tween_system.h"

namespace engine::tween {

TweenHandle::TweenHandle(TweenSystem& system, TweenId id) : system_(&system), id_(id) {}

Tween* TweenHandle::find() const {
    TweenSystem* system = system_.get();
    return system ? system->find(id_) : nullptr;
}

TweenHandle& TweenHandle::delay(float seconds) {
    if (Tween* tween = find(); tween && !tween->started) {
        // NaN fails the comparison and so becomes 0 too.
        tween->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

TweenHandle& TweenHandle::ease(Ease curve) {
    if (Tween* tween = find()) {
        tween->ease = curve;
    }
    return *this;
}

TweenHandle& TweenHandle::ease(std::string_view name) {
    Tween* tween = find();
    if (!tween) {
        return *this;
    }
    if (const auto parsed = parseEase(name)) {
        tween->ease = *parsed;
    } else {
        log::error("unknown easing \"{}\" for the tween on \"{}\"; it keeps {}", name,
                   describeTarget(*tween), easeName(tween->ease));
    }
    return *this;
}

TweenHandle& TweenHandle::loops(int count, LoopType type) {
    if (Tween* tween = find()) {
        // For example -5 becomes kEndless, 0 becomes 1 and 3 stays 3. The system tests for
        // kEndless by equality, so no other negative count may be stored.
        tween->loops = count < 0 ? kEndless : (count == 0 ? 1 : count);
        tween->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::realTime(bool real) {
    if (Tween* tween = find()) {
        tween->realTime = real;
    }
    return *this;
}

TweenHandle& TweenHandle::relative(bool isRelative) {
    if (Tween* tween = find(); tween && !tween->started) {
        tween->relative = isRelative;
    }
    return *this;
}

TweenHandle& TweenHandle::onStart(std::function<void()> callback) {
    if (Tween* tween = find(); tween && !tween->started) {
        tween->onStart = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (Tween* tween = find()) {
        tween->onComplete = std::move(callback);
    }
    return *this;
}

void TweenHandle::kill(bool complete) {
    if (TweenSystem* system = system_.get()) {
        system->kill(id_, complete);
    }
}

// Stricter than find(), which still answers a tween whose owner is gone until the next pass marks
// it finished.
bool TweenHandle::isPlaying() const {
    TweenSystem* system = system_.get();
    return system && system->isPlaying(id_);
}

}  // namespace engine::tween
