// A handle to a running tween: its settings, chained right after creation, and its end.
//
//   TweenHandle pulse = tween::scaleTo(button.transform(), 1.05f, 0.5f)
//                           .loops(kEndless, LoopType::Yoyo)
//                           .realTime();
//   ...
//   pulse.kill();
//
// A handle is a weak reference: it never keeps a tween alive, and every call on a tween
// that has ended (completed, killed, died with its target) or on a handle to none does
// nothing and reads as not playing, even after the runtime is gone.
#pragma once

#include "engine/scene/handle.h"
#include "engine/tween/ease.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine::tween {

class TweenSystem;
struct Tween;

using TweenId = std::uint64_t;

// A loop count that never ends.
inline constexpr int kEndless = -1;

// How a tween plays its loops after the first.
enum class LoopType {
    Restart,      // each loop runs from the start value to the end value again
    Yoyo,         // every second loop runs back from the end to the start
    Incremental,  // each loop adds the change again: start + change, + 2 changes, ...
};

class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem& system, TweenId id);

    TweenId id() const { return id_; }

    // ---- settings; meant to be chained right after creation ----
    // Seconds waited, once, before the first loop starts (negative counts as 0). Set after
    // the tween has started, it changes nothing.
    TweenHandle& delay(float seconds);
    TweenHandle& ease(Ease ease);
    // By name, as content names it ("OutBack"); an unknown name is logged with the tween's
    // target and the easing stays as it was.
    TweenHandle& ease(std::string_view name);
    // `count` loops (0 counts as 1), or kEndless (any negative count).
    TweenHandle& loops(int count, LoopType type = LoopType::Restart);
    // Real time runs on while the game speed is 0; game time is the default.
    TweenHandle& realTime(bool real = true);
    // The end value is a change added to the start value rather than a value to reach.
    // Set after the tween has started, it changes nothing.
    TweenHandle& relative(bool isRelative = true);
    // Run once when the tween starts (after its delay) and once when it completes. A start
    // callback given after the start never runs.
    TweenHandle& onStart(std::function<void()> callback);
    TweenHandle& onComplete(std::function<void()> callback);

    // ---- ending ----
    // Ends the tween. Without `complete` its target keeps the value it has now and no
    // callback runs. With `complete` the tween jumps to its end and its completion runs;
    // one that had not started yet starts first (its start callback runs before).
    void kill(bool complete = false);
    // From creation (its delay included) until it completes, is killed, or its target's
    // destruction is asked.
    bool isPlaying() const;

protected:
    // The tween while it is playing, or nullptr.
    Tween* find() const;

private:
    Handle<TweenSystem> system_;
    TweenId id_ = 0;
};

}  // namespace engine::tween
