#include "engine/tween/tween_system.h"

#include "engine/log/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::tween {
namespace {

// Frame durations are floats summed in doubles: a tween whose duration is one frame short
// of being reached by a few rounding errors still ends on time.
constexpr double kTolerance = 1e-5;

// Where the value stands, in changes from the start, at `position` seconds into the loops.
float progressAt(const Tween& tween, double position) {
    const double duration = tween.duration;
    const double loop = std::floor(position / duration);
    const auto fraction = static_cast<float>(std::clamp(position / duration - loop, 0.0, 1.0));
    switch (tween.loopType) {
        case LoopType::Restart:
            return evaluate(tween.ease, fraction);
        case LoopType::Yoyo:
            return static_cast<std::int64_t>(loop) % 2 == 0 ? evaluate(tween.ease, fraction)
                                                            : evaluate(tween.ease, 1.0f - fraction);
        case LoopType::Incremental:
            return static_cast<float>(loop) + evaluate(tween.ease, fraction);
    }
    return 0.0f;
}

// Where the value stands once `loopsPlayed` whole loops are done.
float progressAfter(const Tween& tween, int loopsPlayed) {
    switch (tween.loopType) {
        case LoopType::Restart:
            return 1.0f;
        case LoopType::Yoyo:
            return loopsPlayed % 2 == 1 ? 1.0f : 0.0f;
        case LoopType::Incremental:
            return static_cast<float>(loopsPlayed);
    }
    return 1.0f;
}

}  // namespace

std::string describeTarget(const Tween& tween) {
    const SceneObject* object = tween.object.get();
    return tween.owner && object ? object->path() : std::string("a destroyed object");
}

TweenSystem::TweenSystem(Runtime& runtime) : runtime_(runtime) {}

TweenSystem::~TweenSystem() {
    markDead();  // before its tweens go: what their callbacks held may ask for them
}

TweenHandle TweenSystem::add(std::unique_ptr<Tween> tween) {
    if (closed_ || !tween || !tween->owner) {
        return {};
    }
    tween->id = nextId_++;
    const TweenId id = tween->id;
    tweens_.push_back(std::move(tween));
    return TweenHandle(*this, id);
}

Tween* TweenSystem::find(TweenId id) const {
    const auto at =
        std::lower_bound(tweens_.begin(), tweens_.end(), id,
                         [](const auto& tween, TweenId wanted) { return tween->id < wanted; });
    if (at == tweens_.end() || (*at)->id != id || (*at)->finished) {
        return nullptr;
    }
    return at->get();
}

bool TweenSystem::isPlaying(TweenId id) const {
    const Tween* tween = find(id);
    return tween && tween->owner;
}

std::size_t TweenSystem::playingCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(),
                      [](const auto& tween) { return !tween->finished && tween->owner; }));
}

bool TweenSystem::kill(TweenId id, bool complete) {
    Tween* tween = find(id);
    if (!tween) {
        return false;
    }
    end(*tween, complete);
    return true;
}

int TweenSystem::killTweensOf(const Trackable& target, bool complete) {
    int killed = 0;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        if (!tween.finished && tween.owner.get() == &target) {
            end(tween, complete);
            ++killed;
        }
    }
    return killed;
}

void TweenSystem::onLateWork() {
    const Clock& clock = runtime_.clock();
    const double real = clock.realFrameSeconds();
    const double game = clock.frameSeconds();
    // Tweens created by callbacks of this pass land beyond `count` and wait for the next.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        if (tween.finished) {
            continue;
        }
        if (!tween.owner) {
            tween.finished = true;  // its target is being destroyed: no value, no callback
            continue;
        }
        advance(tween, tween.realTime ? real : game);
    }
    compact();
}

void TweenSystem::onTeardown() {
    closed_ = true;
    // Callbacks held by the tweens may own anything; free them outside the list.
    auto released = std::move(tweens_);
    tweens_.clear();
    released.clear();
}

void TweenSystem::advance(Tween& tween, double seconds) {
    if (!tween.started) {
        tween.waited += seconds;
        const double left = tween.delay - tween.waited;
        if (left > kTolerance) {
            return;
        }
        begin(tween);
        if (tween.finished) {
            return;
        }
        seconds = std::max(-left, 0.0);
    }
    tween.position += seconds;
    if (tween.duration <= 0.0f) {
        finish(tween, tween.loops);
        return;
    }
    if (tween.loops != kEndless &&
        tween.position + kTolerance >= double(tween.loops) * tween.duration) {
        finish(tween, tween.loops);
        return;
    }
    tween.apply(progressAt(tween, tween.position));
}

void TweenSystem::begin(Tween& tween) {
    tween.started = true;
    if (tween.loops == kEndless && tween.duration <= 0.0f) {
        log::error("the endless tween on \"{}\" has no duration: it plays once",
                   describeTarget(tween));
        tween.loops = 1;
    }
    // Moved out: the callback runs once, and may replace or end its own tween meanwhile.
    if (auto callback = std::move(tween.onStart)) {
        callback();
    }
    if (tween.finished) {
        return;  // killed (or completed) by its own start callback
    }
    if (!tween.owner) {
        tween.finished = true;
        return;
    }
    tween.ensureStart();
}

void TweenSystem::finish(Tween& tween, int loopsPlayed) {
    tween.ensureStart();
    tween.apply(progressAfter(tween, loopsPlayed));
    tween.finished = true;
    if (auto callback = std::move(tween.onComplete)) {
        callback();
    }
}

void TweenSystem::end(Tween& tween, bool complete) {
    if (tween.finished) {
        return;
    }
    if (!complete || !tween.owner) {
        tween.finished = true;
        return;
    }
    if (!tween.started) {
        begin(tween);
        if (tween.finished) {
            return;
        }
    }
    // An endless tween completes at the end of the loop it is in.
    const int loopsPlayed = tween.loops != kEndless
                                ? tween.loops
                                : static_cast<int>(std::floor(tween.position / tween.duration)) + 1;
    finish(tween, loopsPlayed);
}

void TweenSystem::compact() {
    // Kept in order (ids stay ascending); the dropped ones are freed once the list is whole
    // again, since a callback's captures may reach back into it.
    std::vector<std::unique_ptr<Tween>> dropped;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->finished) {
            dropped.push_back(std::move(tweens_[i]));
        } else if (kept++ != i) {
            tweens_[kept - 1] = std::move(tweens_[i]);
        }
    }
    tweens_.resize(kept);
}

}  // namespace engine::tween
