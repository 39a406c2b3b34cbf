// Tweens: timing and callbacks, loops, rotations, game speed, ends by kill and by the
// destruction of the target, callbacks that change the list, and the handy forms.
#include "engine/tween/tween.h"
#include "engine/log/log.h"
#include "engine/tween/transform_tweens.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace tween = engine::tween;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using tween::Ease;
using tween::LoopType;

// A value that tweens move, and how often it was written.
struct Slot {
    float value = 0.0f;
    int sets = 0;
};

// An empty component, there to let a tween be owned by a component instead of by its object.
struct Probe : engine::Component {};

bool samePose(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. For unit
    // quaternions the dot product is the cosine of half the angle between the poses, so the limit
    // of 1 - 1e-6 lets them differ by about 0.16 degrees.
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

// The frames of these tests last 0.25 s, a step that sums exactly.
class TweenTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.25);
    engine::SceneObject& target = runtime->createObject("Target");
    Slot slot;
    std::vector<std::string> journal;
    std::uint64_t firstFrame = 0;  // frames are noted counting from the one after this

    tween::TweenBuilder<float> tweenSlot(Slot& s, float end, float duration) {
        return tweenSlot(target, s, end, duration);
    }
    tween::TweenBuilder<float> tweenSlot(tween::TweenTarget owner, Slot& s, float end,
                                         float duration) {
        // The getter and setter hold the slot by reference, so a slot has to outlive the last
        // update of its tween.
        return tween::to(
            owner, [&s] { return s.value; },
            [&s](float v) {
                s.value = v;
                ++s.sets;
            },
            end, duration);
    }
    // A callback that notes its name and the frame it ran in.
    std::function<void()> note(std::string what) {
        return [this, what] {
            // The frame count has already gone up when a frame's callbacks run, so the first frame
            // notes 1. A callback run between frames, as by kill, notes the number of the last
            // finished frame.
            journal.push_back(what + "@" +
                              std::to_string(runtime->clock().frameCount() - firstFrame));
        };
    }
    // The slot's value after each of `frames` frames.
    std::vector<float> run(int frames, const Slot& s) {
        std::vector<float> values;
        for (int i = 0; i < frames; ++i) {
            runtime->runFrame();
            values.push_back(s.value);
        }
        return values;
    }
    tween::TweenSystem& system() { return runtime->system<tween::TweenSystem>(); }
};

TEST_F(TweenTest, MovesByTheDefaultOutQuadOnGameTimeAndLandsOnItsEndValue) {
    auto handle = tweenSlot(slot, 1.0f, 1.0f);
    EXPECT_TRUE(handle.isPlaying());
    EXPECT_EQ(slot.sets, 0) << "nothing moves before the first update";
    // OutQuad is 1 - (1 - t)^2, so the first quarter second gives 1 - 0.75^2 = 0.4375. The fifth
    // frame comes after the end and must leave the value alone.
    EXPECT_THAT(run(5, slot), ElementsAre(0.4375f, 0.75f, 0.9375f, 1.0f, 1.0f));
    EXPECT_FALSE(handle.isPlaying());
    EXPECT_EQ(slot.sets, 4) << "no write after the completion";
}

TEST_F(TweenTest, StartsAfterItsDelayOnceAndCompletesOnceAtTheEndOfTheLastLoop) {
    slot.value = 1.0f;
    auto handle = tweenSlot(slot, 2.0f, 0.5f)
                      .ease(Ease::Linear)
                      .delay(0.5f)
                      .loops(2)
                      .onStart(note("start"))
                      .onComplete(note("complete"));
    runtime->runFrame();
    EXPECT_TRUE(handle.isPlaying()) << "a tween waiting for its delay is playing";
    EXPECT_THAT(journal, IsEmpty());
    // The delay runs out in frame 2; each loop takes two frames; the delay is not repeated.
    EXPECT_THAT(run(6, slot), ElementsAre(1.0f, 1.5f, 1.0f, 1.5f, 2.0f, 2.0f));
    // The delay of 0.5 s is used up exactly at frame 2, so the start is noted there although the
    // value first moves in frame 3. Two loops of two frames then end in frame 6. Frame 4, the seam
    // between the loops, already shows the new loop's start, 1.0.
    EXPECT_THAT(journal, ElementsAre("start@2", "complete@6"));
}

TEST_F(TweenTest, TheStartCallbackRunsBeforeTheStartValueIsRead) {
    auto handle =
        tweenSlot(slot, 10.0f, 1.0f).ease(Ease::Linear).onStart([this] { slot.value = 6.0f; });
    // With the start read after the callback the way is 6 to 10: 6 + 4 * 0.25 = 7, then 8. Read
    // before it, the start would be 0 and the values 2.5 and 5.
    EXPECT_THAT(run(2, slot), ElementsAre(7.0f, 8.0f));
}

TEST_F(TweenTest, LoopsEndWhereTheirTypeSays) {
    // Each case's list runs one frame past the end, to show that the last value holds. At a seam
    // between loops Restart shows the next loop's start, while Yoyo and Incremental have the same
    // value on both sides of it. In the InQuad case the way back retraces the way out: 1.25 s is
    // 0.75 of the curve again, 1 + 0.5625.
    const struct {
        const char* name;
        LoopType type;
        int count;
        Ease ease;
        float duration;
        std::vector<float> values;  // from 1 towards 2, after each 0.25 s frame
    } cases[] = {
        {"restart twice", LoopType::Restart, 2, Ease::Linear, 0.5f, {1.5f, 1.0f, 1.5f, 2.0f, 2.0f}},
        {"yoyo twice is there and back",
         LoopType::Yoyo,
         2,
         Ease::Linear,
         0.5f,
         {1.5f, 2.0f, 1.5f, 1.0f, 1.0f}},
        {"yoyo three times ends at the end",
         LoopType::Yoyo,
         3,
         Ease::Linear,
         0.5f,
         {1.5f, 2.0f, 1.5f, 1.0f, 1.5f, 2.0f, 2.0f}},
        {"incremental adds the change each loop",
         LoopType::Incremental,
         3,
         Ease::Linear,
         0.5f,
         {1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.0f}},
        {"yoyo plays its easing backwards",
         LoopType::Yoyo,
         2,
         Ease::InQuad,
         1.0f,
         {1.0625f, 1.25f, 1.5625f, 2.0f, 1.5625f, 1.25f, 1.0625f, 1.0f, 1.0f}},
        {"a count of 0 plays once", LoopType::Yoyo, 0, Ease::Linear, 0.5f, {1.5f, 2.0f, 2.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Slot s{1.0f, 0};
        int completions = 0;
        auto handle =
            tweenSlot(s, 2.0f, c.duration).ease(c.ease).loops(c.count, c.type).onComplete([&] {
                ++completions;
            });
        EXPECT_THAT(run(static_cast<int>(c.values.size()), s), ElementsAreArray(c.values));
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(handle.isPlaying());
    }
}

TEST_F(TweenTest, OneLongFrameMayCrossSeveralLoops) {
    testing_support::manualTime(*runtime).setStep(1.0);
    Slot endless{1.0f, 0};
    Slot counted{1.0f, 0};
    int completions = 0;
    tweenSlot(endless, 2.0f, 0.25f)
        .ease(Ease::Linear)
        .loops(tween::kEndless, LoopType::Incremental);
    // Three loops take 0.75 s, so the tween ends inside the 1 s frame and the rest of the time is
    // dropped. The third Yoyo loop runs forwards, hence the end value 2.
    tweenSlot(counted, 2.0f, 0.25f).loops(3, LoopType::Yoyo).onComplete([&] { ++completions; });
    runtime->runFrame();
    EXPECT_FLOAT_EQ(endless.value, 5.0f) << "four loops of +1";
    EXPECT_EQ(counted.value, 2.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AnIncrementalRotationLoopAddsTheSameTurnEachLoop) {
    engine::Transform& glow = target.transform();
    glow.setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    // Read back from the quaternion instead of reusing 30, so that the end is ten degrees from the
    // angle the pose itself yields.
    const float z = engine::quatToEulerDegrees(glow.localRotation()).z;
    auto spin = tween::rotateLocalTo(glow, {0.0f, 0.0f, z + 10.0f}, 1.0f)
                    .ease(Ease::Linear)
                    .loops(tween::kEndless, LoopType::Incremental)
                    .realTime();
    // A loop lasts four frames. In loop 1 the half-way pose is 30 + 5 = 35 degrees, which is 25 +
    // 10 * 1, and the end is 40. Forty loops turn 400 degrees, so the angle passes both 180 and
    // 360, where Euler angles read back from a quaternion wrap.
    for (int second = 1; second <= 40; ++second) {  // past a full turn
        runtime->runFrames(2);
        EXPECT_TRUE(samePose(glow.localRotation(),
                             engine::eulerDegreesToQuat({0, 0, 25.0f + 10.0f * second})))
            << "half way through loop " << second;
        runtime->runFrames(2);
        EXPECT_TRUE(samePose(glow.localRotation(),
                             engine::eulerDegreesToQuat({0, 0, 30.0f + 10.0f * second})))
            << "after loop " << second;
    }
    EXPECT_TRUE(spin.isPlaying());
}

TEST_F(TweenTest, ARotationBeyondAFullTurnIsTakenLiterally) {
    // The lucky wheel: it starts from 157.5 degrees, set by the start callback, and turns
    // clockwise six full turns plus 45 degrees a segment, slowing down to rest.
    testing_support::manualTime(*runtime).setStep(1.0 / 60.0);
    engine::Transform& wheel = target.transform();
    const int segment = 3;
    int completions = 0;
    // With segment 3 the end is -2002.5 - 135 = -2137.5 degrees. From 157.5 that is a turn of
    // -2295, six times -360 and another -135. Taking the shorter way round would turn just -135.
    tween::rotateLocalTo(wheel, {0.0f, 0.0f, -2002.5f - 45.0f * segment}, 5.5f)
        .ease(Ease::OutQuart)
        .realTime()
        .onStart([&] {
            // Has to happen in the start callback: the start angle is read after it, so the turn
            // is measured from 157.5 and not from the pose the object had before.
            wheel.setLocalEulerAngles({0.0f, 0.0f, 157.5f});
        })
        .onComplete([&] { ++completions; });
    // Sum the turn frame by frame (each frame turns well under half a turn).
    float turned = 0.0f;
    float last = 157.5f;
    for (int frame = 0; frame < 340; ++frame) {
        runtime->runFrame();
        const float now = engine::quatToEulerDegrees(wheel.localRotation()).z;
        // The angle read back wraps, so a step from -179 to 178 looks like +357; the remainder
        // brings it to -3, the nearest turn. This holds while a frame turns less than 180 degrees,
        // and OutQuart's fastest frame, the first, turns about 28.
        turned += std::remainder(now - last, 360.0f);
        last = now;
    }
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(turned, -6.0f * 360.0f - 45.0f * segment, 0.05f);
    EXPECT_TRUE(samePose(wheel.localRotation(),
                         engine::eulerDegreesToQuat({0, 0, 157.5f - 45.0f * segment})));
}

TEST_F(TweenTest, AtTimeScaleZeroRealTimeTweensRunAndGameTimeOnesStandStill) {
    runtime->clock().setGameSpeed(0.0f);
    Slot game;
    Slot real;
    auto onGame = tweenSlot(game, 1.0f, 0.5f)
                      .ease(Ease::Linear)
                      .delay(0.25f)
                      .onStart(note("game start"))
                      .onComplete(note("game done"));
    tweenSlot(real, 1.0f, 0.5f)
        .ease(Ease::Linear)
        .delay(0.25f)
        .realTime()
        .onStart(note("real start"))
        .onComplete(note("real done"));
    // At speed 0 the real-time tween spends frame 1 on its delay and frames 2 and 3 on its way, so
    // four frames see it done.
    runtime->runFrames(4);
    EXPECT_EQ(real.value, 1.0f);
    EXPECT_EQ(game.sets, 0) << "its delay stands still too";
    EXPECT_TRUE(onGame.isPlaying());
    runtime->clock().setGameSpeed(1.0f);
    // The game-time tween begins its delay in frame 5 and needs the same three frames, ending in
    // frame 7.
    runtime->runFrames(3);
    EXPECT_EQ(game.value, 1.0f);
    EXPECT_THAT(journal, ElementsAre("real start@1", "real done@3", "game start@5", "game done@7"));
}

TEST_F(TweenTest, DestroyingTheTargetsObjectKillsItsTweensWithoutCompleting) {
    engine::SceneObject& child = runtime->createObject("Child", &target);
    Probe& component = target.addComponent<Probe>();
    engine::SceneObject& other = runtime->createObject("Other");
    Slot onObject, onChild, onComponent, onOther;
    auto a = tweenSlot(target, onObject, 1.0f, 1.0f).onComplete(note("object done"));
    auto b = tweenSlot(child, onChild, 1.0f, 1.0f).onComplete(note("child done"));
    // Still in its 0.5 s delay when the target goes after one frame, so neither a start nor a
    // write may follow.
    auto c =
        tweenSlot(component, onComponent, 1.0f, 1.0f).delay(0.5f).onStart(note("component start"));
    auto d = tweenSlot(other, onOther, 1.0f, 1.0f).onComplete(note("other done"));
    runtime->runFrame();

    target.destroy();
    // Checked before another frame runs: the handles read as ended as soon as destroy returns.
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    EXPECT_FALSE(c.isPlaying());
    EXPECT_TRUE(d.isPlaying());
    // A tween asked on a target whose destruction is under way is none.
    Slot late;
    EXPECT_FALSE(tweenSlot(target, late, 1.0f, 1.0f).onComplete(note("late done")).isPlaying());

    runtime->runFrames(6);
    EXPECT_EQ(onObject.sets, 1);
    EXPECT_EQ(onChild.sets, 1);
    EXPECT_EQ(onComponent.sets, 0);
    EXPECT_EQ(late.sets, 0);
    EXPECT_EQ(onOther.value, 1.0f);
    EXPECT_THAT(journal, ElementsAre("other done@4"));
    EXPECT_EQ(system().playingCount(), 0u);
}

TEST_F(TweenTest, KillingEndsATweenWithOrWithoutItsCompletion) {
    const struct {
        const char* name;
        bool complete;
        // Frames run before the kill. With a delay of 0.5 s, one frame is still in the delay and
        // three are 0.25 s into the first loop.
        int framesBefore;
        int loops;
        LoopType type;
        // The value right after the kill. After 7 frames the endless yoyo is 1.25 s into its
        // loops, in the second one, which runs back from 1 to 0: hence 0 in that case.
        float value;
        std::vector<std::string> journal;
    } cases[] = {
        {"without completing, mid-way: the value stays",
         false,
         3,
         1,
         LoopType::Restart,
         0.25f,
         {"start@2"}},
        {"completing, mid-way: the end",
         true,
         3,
         1,
         LoopType::Restart,
         1.0f,
         {"start@2", "complete@3"}},
        {"without completing, in the delay: nothing runs",
         false,
         1,
         1,
         LoopType::Restart,
         0.0f,
         {}},
        {"completing, in the delay: it starts first",
         true,
         1,
         1,
         LoopType::Restart,
         1.0f,
         {"start@1", "complete@1"}},
        {"completing counted loops: the end of the last",
         true,
         3,
         3,
         LoopType::Incremental,
         3.0f,
         {"start@2", "complete@3"}},
        {"completing endless yoyo loops: the end of the loop under way",
         true,
         7,
         tween::kEndless,
         LoopType::Yoyo,
         0.0f,
         {"start@2", "complete@7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // The clock runs on from case to case, so the frame numbers noted are counted from here.
        firstFrame = runtime->clock().frameCount();
        Slot s;
        auto handle = tweenSlot(s, 1.0f, 1.0f)
                          .ease(Ease::Linear)
                          .delay(0.5f)
                          .loops(c.loops, c.type)
                          .onStart(note("start"))
                          .onComplete(note("complete"));
        runtime->runFrames(c.framesBefore);
        handle.kill(c.complete);
        EXPECT_FALSE(handle.isPlaying());
        EXPECT_FLOAT_EQ(s.value, c.value);
        // Counting writes catches one that sets the value it already has, which comparing values
        // would miss.
        const int sets = s.sets;
        runtime->runFrames(8);
        EXPECT_EQ(s.sets, sets) << "nothing moves it after the kill";
        EXPECT_THAT(journal, ElementsAreArray(c.journal));
    }
}

TEST_F(TweenTest, KillingByTargetOrByIdEndsOnlyThoseTweens) {
    engine::SceneObject& other = runtime->createObject("Other");
    Slot first, second, third;
    tweenSlot(first, 1.0f, 1.0f).onComplete(note("first done"));
    tweenSlot(second, 2.0f, 1.0f).loops(tween::kEndless).onComplete(note("second done"));
    auto onOther = tweenSlot(other, third, 1.0f, 1.0f).onComplete(note("third done"));
    runtime->runFrame();

    // Returns how many it ended. Completing ends the endless tween as well, at the end of the loop
    // under way.
    EXPECT_EQ(system().killTweensOf(target, true), 2);
    EXPECT_EQ(first.value, 1.0f);
    EXPECT_EQ(second.value, 2.0f);
    EXPECT_THAT(journal, ElementsAre("first done@1", "second done@1"));
    EXPECT_EQ(system().killTweensOf(target), 0);
    EXPECT_TRUE(onOther.isPlaying());

    EXPECT_TRUE(system().kill(onOther.id()));
    // The id was used up by the first kill: ending a tween that has already ended reports false.
    EXPECT_FALSE(system().kill(onOther.id()));
    runtime->runFrames(4);
    EXPECT_EQ(third.sets, 1);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensWhileThePassRuns) {
    engine::SceneObject& doomed = runtime->createObject("Doomed");
    Slot a, b, c, d, e, f;
    // Sized before any tween is made: the setters keep references to the elements, which must not
    // move.
    std::vector<Slot> spawned(200);
    // Declared ahead of the tweens because the callbacks capture the handles by reference; they
    // are assigned before the first frame, when the callbacks first run.
    tween::TweenHandle onB;
    tween::TweenHandle onC;
    tween::TweenHandle onD;
    // A completes in the first frame: it kills B (later in the list, so B never moves) and
    // starts many tweens, enough to grow the list under the pass.
    tweenSlot(a, 1.0f, 0.25f).onComplete([&] {
        onB.kill();
        for (Slot& s : spawned) {
            tweenSlot(s, 1.0f, 1.0f).ease(Ease::Linear);
        }
    });
    onB = tweenSlot(b, 1.0f, 1.0f).onComplete(note("b done"));
    // C kills itself from its start callback; D completes itself from its start callback.
    onC = tweenSlot(c, 1.0f, 1.0f).onStart([&] { onC.kill(); }).onComplete(note("c done"));
    onD = tweenSlot(d, 1.0f, 1.0f).onStart([&] { onD.kill(true); }).onComplete(note("d done"));
    // E's completion destroys the target of F, which comes later in the list.
    tweenSlot(e, 1.0f, 0.25f).onComplete([&] { doomed.destroy(); });
    tweenSlot(doomed, f, 1.0f, 1.0f).onComplete(note("f done"));

    runtime->runFrame();
    // The list is passed through in the order of creation, so A's completion kills B before B's
    // turn.
    EXPECT_EQ(b.sets, 0);
    EXPECT_EQ(c.sets, 0);
    EXPECT_EQ(d.value, 1.0f);
    EXPECT_EQ(f.sets, 0);
    EXPECT_EQ(spawned.front().sets, 0) << "a tween made during the pass waits for the next frame";
    EXPECT_EQ(spawned.back().sets, 0);

    // The spawned tweens first move in frame 2 and need four frames of 0.25 s, so they land in
    // frame 5.
    runtime->runFrames(4);
    EXPECT_EQ(spawned.front().value, 1.0f);
    EXPECT_EQ(spawned.back().value, 1.0f);
    EXPECT_THAT(journal, ElementsAre("d done@1"));
    EXPECT_EQ(system().playingCount(), 0u);
}

TEST_F(TweenTest, AZeroDurationJumpsToTheEndAtTheFirstUpdateAndCompletes) {
    engine::ScopedLogCapture log;
    runtime->clock().setGameSpeed(0.0f);
    Slot once{1.0f, 0}, looped{1.0f, 0}, endless{1.0f, 0};
    tweenSlot(once, 2.0f, 0.0f).onStart(note("start")).onComplete(note("complete"));
    tweenSlot(looped, 2.0f, 0.0f).loops(3, LoopType::Incremental);
    // A negative duration counts as none. Endless loops of no length would have no end to reach,
    // so such a tween plays once, completes and is logged as an error.
    tweenSlot(endless, 2.0f, -1.0f).loops(tween::kEndless).onComplete(note("endless complete"));
    EXPECT_EQ(once.sets, 0);
    runtime->runFrame();
    EXPECT_EQ(once.value, 2.0f);
    EXPECT_EQ(looped.value, 4.0f);
    EXPECT_EQ(endless.value, 2.0f);
    EXPECT_THAT(journal, ElementsAre("start@1", "complete@1", "endless complete@1"));
    EXPECT_EQ(log.errors("the endless tween on \"Target\" has no duration: it plays once"), 1);
}

TEST_F(TweenTest, FromSetsTheStartAtOnceAndRelativeAddsTheChangeToTheStart) {
    Slot fromTwo{7.0f, 0}, relative{3.0f, 0}, both{7.0f, 0};
    // The start goes into the slot while the tween is being made, not at its first update, so the
    // slot doesn't show its old 7 during the delay.
    tweenSlot(fromTwo, 10.0f, 1.0f).ease(Ease::Linear).delay(0.5f).from(2.0f);
    tweenSlot(relative, 2.0f, 1.0f).ease(Ease::Linear).relative();
    tweenSlot(both, 2.0f, 1.0f).ease(Ease::Linear).from(1.0f).relative();
    EXPECT_EQ(fromTwo.value, 2.0f) << "shown through the delay";
    EXPECT_EQ(both.value, 1.0f);
    // Two frames of delay, then from 2 towards 10: 2 + 8 * 0.25 = 4 and 2 + 8 * 0.5 = 6.
    EXPECT_THAT(run(4, fromTwo), ElementsAre(2.0f, 2.0f, 4.0f, 6.0f));
    EXPECT_EQ(relative.value, 5.0f);
    // The change is added to the start that from() set, 1 + 2 = 3, not to the 7 the slot held.
    EXPECT_EQ(both.value, 3.0f);
}

TEST_F(TweenTest, EasingsAreChosenByNameAndAnUnknownNameIsReported) {
    engine::ScopedLogCapture log;
    Slot named, unknown;
    tweenSlot(named, 1.0f, 1.0f).ease("OutBack");
    tweenSlot(unknown, 1.0f, 1.0f).ease("Wobble");
    runtime->runFrames(2);
    EXPECT_NEAR(named.value, 1.0876975f, 1e-6f);
    EXPECT_EQ(unknown.value, 0.75f) << "it keeps the default OutQuad";
    EXPECT_EQ(log.errors("unknown easing \"Wobble\" for the tween on \"Target\"; it keeps OutQuad"),
              1);
}

TEST_F(TweenTest, TransformFormsScaleMoveAndTurnTheLocalPose) {
    engine::Transform& pose = target.transform();
    pose.setLocalScale({2.0f, 3.0f, 4.0f});
    pose.setLocalPosition({1.0f, 2.0f, 3.0f});
    tween::scaleTo(pose, 1.0f, 1.0f).ease(Ease::Linear);
    tween::moveLocalTo(pose, {3.0f, 2.0f, 1.0f}, 1.0f).ease(Ease::Linear);
    tween::rotateLocalTo(pose, {0.0f, 90.0f, 0.0f}, 1.0f).ease(Ease::Linear);
    runtime->runFrames(2);
    // Scaling each axis by itself would give 1.5, 2 and 2.5 here.
    EXPECT_EQ(pose.localScale(), glm::vec3(1.5f)) << "uniform, from the x of the scale";
    EXPECT_EQ(pose.localPosition(), glm::vec3(2.0f));
    EXPECT_TRUE(samePose(pose.localRotation(), engine::eulerDegreesToQuat({0.0f, 45.0f, 0.0f})));
    runtime->runFrames(2);
    EXPECT_EQ(pose.localScale(), glm::vec3(1.0f));
    EXPECT_EQ(pose.localPosition(), glm::vec3(3.0f, 2.0f, 1.0f));
    EXPECT_TRUE(samePose(pose.localRotation(), engine::eulerDegreesToQuat({0.0f, 90.0f, 0.0f})));
}

TEST_F(TweenTest, AFadeMovesOnlyTheAlphaOfAColour) {
    engine::Color color{0.2f, 0.4f, 0.6f, 1.0f};
    // The fade asks for the colour as it goes and puts it back with a new alpha, which is why a
    // change to red made between frames survives.
    tween::fadeTo(
        target, [&] { return color; }, [&](const engine::Color& c) { color = c; }, 0.0f, 1.0f)
        .ease(Ease::Linear);
    runtime->runFrames(2);
    EXPECT_EQ(color, (engine::Color{0.2f, 0.4f, 0.6f, 0.5f}));
    color.r = 0.9f;  // changed by someone else meanwhile: kept
    runtime->runFrames(2);
    EXPECT_EQ(color, (engine::Color{0.9f, 0.4f, 0.6f, 0.0f}));
}

TEST(TweenHandleLifetime, AHandleOutlivingItsRuntimeReadsAsNotPlaying) {
    auto runtime = testing_support::makeRuntime(0.25);
    engine::SceneObject& object = runtime->createObject("Spinner");
    float value = 0.0f;
    tween::TweenHandle handle =
        tween::to(
            object, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
            .loops(tween::kEndless);
    runtime->runFrame();
    EXPECT_TRUE(handle.isPlaying());
    // The tween is still looping when its runtime goes, so the handle has to find out that the
    // system behind it is gone rather than reach into it.
    runtime.reset();
    EXPECT_FALSE(handle.isPlaying());
    handle.delay(1.0f).ease("Linear").kill(true);  // no effect, no fault

    tween::TweenHandle none;
    EXPECT_FALSE(none.isPlaying());
    none.kill(true);
}

}  // namespace
