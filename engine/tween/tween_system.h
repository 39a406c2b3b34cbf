// The tweening system: every running tween of a runtime, advanced once a frame.
//
// A tween moves one value of a target from a start to an end over a duration, through a
// getter and a setter, shaped by an easing. It is tied to an owner (the target's object or
// component): from the moment the owner's destruction is asked the tween is dead, without
// completing, without its completion callback, and its setter is never called again.
//
// Timing, in the system's late work of each frame (after the late frame callbacks), with
// the clock's real frame duration for real-time tweens and its game duration for the
// others; tweens are advanced in the order they were created:
// - The delay runs first, once, before the first loop. At the first update in which it
//   has run out (a delay of 0 at the very first update, whatever the step) the tween
//   starts: its start callback runs, then the start value is read from the getter (so the
//   start callback may set the pose the tween begins from), then the time left over from
//   the delay already moves it.
// - A loop lasts the duration. Loop k of a Yoyo tween runs backwards when k is odd (the
//   forward motion played in reverse, easing included), so a Yoyo count of 2 is there and
//   back and ends at the start; an Incremental loop k runs from start + k * change to
//   start + (k + 1) * change. One frame may cross several loops.
// - After the last loop the target gets the exact end value of that loop, then the
//   completion callback runs, once. An endless tween never completes by itself.
// - A zero duration jumps to the end at the first update after the delay, running the
//   start and the completion callbacks in that update, even at game speed 0. An endless
//   tween of zero duration would never leave that update: it plays once, and says so in
//   the log.
// - At game speed 0 game-time tweens stand still (their delay included); real-time tweens
//   run on.
// - A tween runs on while its target's object is inactive; its owner stops it if it must.
// Callbacks may kill any tween (themselves too) and create new ones: the pass walks the
// list by index, a killed tween is only marked and dropped after the pass, and a tween
// created during the pass gets its first update in the next frame. A tween created
// elsewhere in a frame gets its first update in that frame's late work.
#pragma once

#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::tween {

// One running tween, of any value type. The typed part (getter, setter, values) lives in
// ValueTween (tween.h); the system only moves the progress.
struct Tween {
    virtual ~Tween() = default;
    // Reads the start value (unless one was given), and works out the change.
    virtual void readStart() = 0;
    // Sets the target to start + change * progress.
    virtual void apply(float progress) = 0;

    // Reads the start once, whichever comes first: the start after the start callback, or
    // a completion asked from inside that callback.
    void ensureStart() {
        if (!startRead) {
            startRead = true;
            readStart();
        }
    }

    TweenId id = 0;
    Handle<Trackable> owner;
    // The owner's object, named in log lines.
    Handle<SceneObject> object;

    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool realTime = false;
    bool relative = false;
    std::function<void()> onStart;
    std::function<void()> onComplete;

    // Progress.
    double waited = 0.0;    // seconds of the delay gone by
    double position = 0.0;  // seconds played since the start, across loops
    bool started = false;
    bool startRead = false;
    bool finished = false;  // completed, killed or dead: dropped after the pass
};

class TweenSystem : public System, public Trackable {
public:
    explicit TweenSystem(Runtime& runtime);
    ~TweenSystem() override;

    // Takes a new tween; a tween whose owner is already gone is dropped (an empty handle).
    TweenHandle add(std::unique_ptr<Tween> tween);

    // The tween of that id while it has not ended, or nullptr.
    Tween* find(TweenId id) const;
    // Ends one tween (see TweenHandle::kill); false when it had already ended.
    bool kill(TweenId id, bool complete = false);
    // Ends every tween of that target; answers how many. Tweens created meanwhile by the
    // completions are not touched.
    int killTweensOf(const Trackable& target, bool complete = false);
    bool isPlaying(TweenId id) const;
    // Tweens not yet ended (the dead ones the next pass drops are not counted).
    std::size_t playingCount() const;

    void onLateWork() override;
    void onTeardown() override;

private:
    void advance(Tween& tween, double seconds);
    void begin(Tween& tween);
    void finish(Tween& tween, int loopsPlayed);
    void end(Tween& tween, bool complete);
    void compact();

    Runtime& runtime_;
    std::vector<std::unique_ptr<Tween>> tweens_;  // by id, ascending
    TweenId nextId_ = 1;
    bool closed_ = false;  // after teardown nothing new is taken
};

// A description of the tween's target for log lines.
std::string describeTarget(const Tween& tween);

}  // namespace engine::tween
