// The animator: states chosen by bool parameters, a layer blended by a float parameter,
// and limbs left alone while it is disabled.
#include "engine/animation/animator.h"
#include "engine/content/asset_cache.h"
#include "engine/content/template.h"
#include "tests/content/content_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

glm::quat turnX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

engine::AnimationClip pose(const std::string& name, float degrees) {
    engine::AnimationTrack track;
    track.path = "Arm";
    track.keys = {{0.0f, turnX(degrees), {}}, {1.0f, turnX(degrees), {}}};
    return {name, 1.0f, true, {track}};
}

float armAngle(engine::SceneObject& arm) {
    return glm::degrees(glm::angle(arm.transform().localRotation()));
}

class AnimatorTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.1);
    engine::SceneObject& body = runtime->createObject("Body");
    engine::SceneObject& arm = runtime->createObject("Arm", &body);
    engine::Animator& animator = [this]() -> engine::Animator& {
        body.setActive(false);
        auto& a = body.addComponent<engine::Animator>();
        a.m_clips = {pose("Idle", 0.0f), pose("Aim", 90.0f), pose("Hit", 40.0f)};
        a.m_baseClip = "Idle";
        a.m_states = {{"Aim", "IsAiming"}};
        a.m_blends = {{"Hit", "HitAnimationBlend"}};
        body.setActive(true);
        return a;
    }();
};

TEST_F(AnimatorTest, BoolParametersChooseTheBaseClip) {
    runtime->runFrame();
    EXPECT_EQ(animator.currentClip(), "Idle");
    EXPECT_NEAR(armAngle(arm), 0.0f, 0.01f);
    animator.setBool("IsAiming", true);
    EXPECT_TRUE(animator.getBool("IsAiming"));
    runtime->runFrame();
    EXPECT_EQ(animator.currentClip(), "Aim");
    EXPECT_NEAR(armAngle(arm), 90.0f, 0.01f);
}

TEST_F(AnimatorTest, AFloatParameterBlendsTheLayerIn) {
    const struct {
        float weight;
        float expected;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 20.0f}, {1.0f, 40.0f}, {3.0f, 40.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cases) {
        animator.setFloat("HitAnimationBlend", c.weight);
        runtime->runFrame();
        EXPECT_NEAR(armAngle(arm), c.expected, 0.01f) << "weight " << c.weight;
    }
    EXPECT_EQ(animator.getFloat("Unknown"), 0.0f);
}

TEST_F(AnimatorTest, ADisabledAnimatorLeavesTheLimbsAlone) {
    runtime->runFrame();
    animator.setEnabled(false);
    arm.transform().setLocalRotation(turnX(33.0f));
    animator.setBool("IsAiming", true);
    runtime->runFrames(3);
    EXPECT_NEAR(armAngle(arm), 33.0f, 0.01f);
}

TEST(AnimationTrack, SamplingInterpolatesBetweenKeysAndClampsAtTheEnds) {
    engine::AnimationTrack track;
    track.keys = {{0.0f, turnX(0.0f), {0, 0, 0}}, {2.0f, turnX(60.0f), {2, 0, 0}}};
    const struct {
        float time;
        float degrees;
        float x;
    } cases[] = {{-1.0f, 0.0f, 0.0f},
                 {0.0f, 0.0f, 0.0f},
                 {1.0f, 30.0f, 1.0f},
                 {2.0f, 60.0f, 2.0f},
                 {5.0f, 60.0f, 2.0f}};
    for (const auto& c : cases) {
        const engine::AnimationKey key = engine::sampleTrack(track, c.time);
        EXPECT_NEAR(glm::degrees(glm::angle(key.rotation)), c.degrees, 0.01f) << c.time;
        EXPECT_NEAR(key.position.x, c.x, 1e-4f) << c.time;
    }
}

// The span keeps what slerp works out from the two rotations alone, so that a clip pays for
// it once per pair of keys; what it gives must be slerp's own result, bit for bit.
TEST(RotationSpan, GivesExactlyWhatSlerpGives) {
    const struct {
        const char* pair;
        glm::quat from;
        glm::quat to;
    } cases[] = {
        {"a small turn", turnX(72.0f), turnX(76.0f)},
        {"a large turn", turnX(0.0f), turnX(170.0f)},
        {"about different axes", turnX(30.0f),
         glm::angleAxis(glm::radians(50.0f), glm::normalize(glm::vec3(0, 1, 1)))},
        {"the far side (the opposite quaternion is nearer)", turnX(10.0f), -turnX(20.0f)},
        {"the same rotation (linear)", turnX(45.0f), turnX(45.0f)},
        {"nearly the same (linear)", turnX(45.0f), turnX(45.00001f)},
    };
    for (const auto& c : cases) {
        const engine::RotationSpan span(c.from, c.to);
        for (const float f : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            const glm::quat expected = glm::slerp(c.from, c.to, f);
            const glm::quat got = span.at(f);
            EXPECT_TRUE(got == expected) << c.pair << " at " << f;
        }
    }
}

// The animator keeps the span of the keys it sampled last; as time moves across the keys of
// a looping clip (and back to its start), every pose must still be the track's own sample.
TEST_F(AnimatorTest, PosesAreTheTracksOwnSamplesAcrossEveryPairOfKeys) {
    engine::AnimationTrack track;
    track.path = "Arm";
    track.keys = {{0.0f, turnX(0.0f), {}},
                  {0.3f, turnX(50.0f), {}},
                  {0.6f, turnX(-20.0f), {}},
                  {1.0f, turnX(0.0f), {}}};
    body.setActive(false);
    animator.m_clips = {{"Swing", 1.0f, true, {track}}};
    animator.m_baseClip = "Swing";
    animator.m_blends.clear();
    body.setActive(true);
    float time = 0.0f;
    for (int frame = 0; frame < 25; ++frame) {  // 2.5 s at 0.1 s a frame: two loops and more
        const glm::quat expected = engine::sampleTrack(track, std::fmod(time, 1.0f)).rotation;
        EXPECT_NEAR(std::abs(glm::dot(arm.transform().localRotation(), glm::normalize(expected))),
                    1.0f, 1e-5f)
            << "at " << time << " s";
        runtime->runFrame();
        time += 0.1f;
    }
}

// The bound tracks are kept from frame to frame; clips replaced while the animator runs are
// bound anew, never played from the tracks of the clips they replaced.
TEST_F(AnimatorTest, ClipsReplacedWhileRunningTakeEffectAtTheNextFrame) {
    runtime->runFrame();
    EXPECT_NEAR(armAngle(arm), 0.0f, 0.01f);
    // As many clips as before, the clip of each name elsewhere.
    animator.m_clips = {pose("Hit", 40.0f), pose("Idle", 60.0f), pose("Aim", 90.0f)};
    runtime->runFrame();
    EXPECT_NEAR(armAngle(arm), 60.0f, 0.01f);
    animator.m_clips.edit()[1].tracks[0].keys[0].rotation = turnX(70.0f);  // changed in place
    animator.m_clips.edit()[1].tracks[0].keys[1].rotation = turnX(70.0f);
    runtime->runFrame();
    EXPECT_NEAR(armAngle(arm), 70.0f, 0.01f);
    animator.m_clips.edit().push_back(pose("Wave", 10.0f));  // the clips move in memory
    animator.setBool("IsAiming", true);
    runtime->runFrame();
    EXPECT_NEAR(armAngle(arm), 90.0f, 0.01f);
}

// A limb destroyed while the animator runs is left alone from then on (its memory goes at
// the end of the frame); the other limbs go on being posed.
TEST_F(AnimatorTest, ALimbDestroyedWhileRunningIsLeftAndTheOthersStillMove) {
    engine::SceneObject& leg = runtime->createObject("Leg", &body);
    engine::AnimationClip walk = pose("Walk", 30.0f);
    engine::AnimationTrack legTrack;
    legTrack.path = "Leg";
    legTrack.keys = {{0.0f, turnX(0.0f), {}}, {1.0f, turnX(90.0f), {}}};
    walk.tracks.push_back(legTrack);
    body.setActive(false);
    animator.m_clips = {walk};
    animator.m_baseClip = "Walk";
    animator.m_blends.clear();
    body.setActive(true);
    runtime->runFrame();
    EXPECT_NEAR(armAngle(arm), 30.0f, 0.01f);
    arm.destroy();
    for (int frame = 0; frame < 3; ++frame) {
        runtime->runFrame();  // the arm is freed at the end of the first
    }
    // 0.4 s into the clip: 36 degrees of the leg's 90.
    EXPECT_NEAR(armAngle(leg), 36.0f, 0.01f);
}

// Animators copied from one template read one copy of its clips; changing the clips of one
// copies them for it alone.
TEST(AnimationClips, CopiesOfATemplateShareTheirClipsUntilOneIsChanged) {
    content_test::TempContent content;
    content.write("swinger.json", R"({"object": {"name": "Swinger",
      "components": [{"type": "Animator", "fields": {"baseClip": "Swing", "clips": [
        {"name": "Swing", "duration": 1, "tracks": [{"path": "Arm", "keys": [
          {"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [90, 0, 0]}]}]}]}}],
      "children": [{"name": "Arm"}]}})");
    content.write("other.json", R"({"object": {"name": "Other",
      "components": [{"type": "Animator", "fields": {"baseClip": "Swing", "clips": [
        {"name": "Swing", "duration": 1, "tracks": [{"path": "Arm", "keys": [
          {"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [45, 0, 0]}]}]}]}}],
      "children": [{"name": "Arm"}]}})");
    auto runtime = content.runtime();
    auto& cache = runtime->system<engine::AssetCache>();
    const auto swinger = cache.load<engine::Template>("swinger.json");
    const auto other = cache.load<engine::Template>("other.json");
    ASSERT_TRUE(swinger && other);
    auto* first = swinger->makeCopy<engine::Animator>(*runtime);
    auto* second = swinger->makeCopy<engine::Animator>(*runtime);
    auto* third = other->makeCopy<engine::Animator>(*runtime);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->m_clips.data(), second->m_clips.data());
    EXPECT_NE(first->m_clips.data(), third->m_clips.data());  // other keys: clips of its own

    runtime->runFrames(6);  // 0.1 s into the clip
    first->m_clips.edit()[0].tracks[0].keys[1].rotation = turnX(-90.0f);
    EXPECT_NE(first->m_clips.data(), second->m_clips.data());
    EXPECT_NEAR(glm::dot(second->m_clips[0].tracks[0].keys[1].rotation, turnX(90.0f)), 1.0f, 1e-6f);
    runtime->runFrames(6);  // 0.2 s
    const auto angleOf = [](engine::Animator* animator) {
        const glm::quat turn = animator->object().find("Arm")->transform().localRotation();
        return glm::degrees(glm::angle(turn)) * (turn.x * turn.w < 0.0f ? -1.0f : 1.0f);
    };
    EXPECT_NEAR(angleOf(first), -18.0f, 0.05f);
    EXPECT_NEAR(angleOf(second), 18.0f, 0.05f);
    EXPECT_NEAR(angleOf(third), 9.0f, 0.05f);
}

}  // namespace
