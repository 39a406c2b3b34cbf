// The audio player: the music it starts and keeps across loads, and the pool that plays
// (or drops) the interface's effects.
#include "framework/audio/audio_player.h"

#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioSource;
using testing_support::clipOf;
using torvin::audio::AudioPlayer;

// Each test builds a player over one music source and a small pool of effect sources, then steps
// the runtime in frames of 1/8 s to let clips start and run out. The first frame starts the music,
// so tests that are not about the start run one frame before they act. At pitch 1 the click lasts
// four frames and the music 32, and these lengths decide which sources are busy. The fixture's
// source pointers describe the player made last.
class AudioPlayerTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.125);
    std::shared_ptr<const engine::SoundClip> music = clipOf(4.0);
    std::shared_ptr<const engine::SoundClip> click = clipOf(0.5);

    // A player under a parent, with a music source and `poolSize` effect sources below it.
    AudioPlayer& makePlayer(int poolSize) {
        engine::SceneObject& root = runtime->createObject("Audio");
        music_ = &runtime->createObject("Music", &root).addComponent<AudioSource>();
        // Forgets the pointers of an earlier player without destroying its sources, which a second
        // player in the same runtime leaves in place.
        pool_.clear();
        for (int i = 0; i < poolSize; ++i) {
            pool_.push_back(&runtime->createObject("SFX", &root).addComponent<AudioSource>());
        }
        AudioPlayer& player = root.addComponent<AudioPlayer>();
        // The sources and clips are assigned after the component is added but before any frame
        // runs, which is in time because the music starts in the first frame.
        player.musicAudioSource = music_;
        for (AudioSource* each : pool_) {
            player.sfxAudioSourcePool.emplace_back(each);
        }
        player.bgmClip = music;
        player.buttonClip = click;
        return player;
    }

    void TearDown() override { testing_support::tearDownAndExpectNoHandlers(runtime); }

    AudioSource* music_ = nullptr;
    std::vector<AudioSource*> pool_;
};

TEST_F(AudioPlayerTest, TheMusicStartsWhenThePlayerIsFirstActiveAndSurvivesSceneLoads) {
    AudioPlayer& player = makePlayer(1);
    // No frame has run yet, so the player registers itself and moves to the surviving scene while
    // it is being added.
    EXPECT_EQ(AudioPlayer::instance(), &player);
    EXPECT_EQ(&player.object().scene(), &runtime->survivorScene());
    EXPECT_FALSE(music_->isPlaying()) << "the music waits for the first frame";

    runtime->runFrame();
    EXPECT_TRUE(music_->isPlaying());
    EXPECT_EQ(music_->m_clip, music);
    EXPECT_FLOAT_EQ(music_->m_pitch, 1.0f);
}

TEST_F(AudioPlayerTest, PlayMusicReplacesTheClipFromItsBeginningAtPitchOne) {
    AudioPlayer& player = makePlayer(1);
    runtime->runFrame();
    // A changed pitch shows that PlayMusic resets it; left at 2, the 1 s clip below would end
    // after four frames instead of eight.
    music_->m_pitch = 2.0f;
    const auto other = clipOf(1.0);
    player.PlayMusic(other);
    EXPECT_EQ(music_->m_clip, other);
    EXPECT_FLOAT_EQ(music_->m_pitch, 1.0f);
    EXPECT_TRUE(music_->isPlaying());
    // A clip of 1 s at pitch 1 lasts eight frames of 1/8 s from its new beginning.
    for (int frame = 0; frame < 7; ++frame) {
        // Seven frames make 0.875 s, so the clip must still be playing; the eighth brings it to 1
        // s and ends it.
        runtime->runFrame();
    }
    EXPECT_TRUE(music_->isPlaying());
    runtime->runFrame();
    EXPECT_FALSE(music_->isPlaying());
}

TEST_F(AudioPlayerTest, EffectsTakeTheFirstFreeSourceAndABusyPoolDropsThemSilently) {
    AudioPlayer& player = makePlayer(2);
    runtime->runFrame();
    // Captures messages from here on, so the check after the dropped effect covers all three
    // calls.
    engine::ScopedLogCapture log;

    player.PlaySFX(1.0f);
    EXPECT_TRUE(pool_[0]->isPlaying());
    EXPECT_FALSE(pool_[1]->isPlaying());

    player.PlaySFX(0.7f);
    EXPECT_TRUE(pool_[1]->isPlaying());
    EXPECT_FLOAT_EQ(pool_[1]->m_pitch, 0.7f);

    // Both busy: the third click changes neither source and says nothing.
    const auto other = clipOf(2.0);
    // The last argument is false, so the effect is not forced and needs a free source; the pool of
    // two has none left.
    player.PlaySFX(other, 1.5f, false);
    EXPECT_EQ(pool_[0]->m_clip, click);
    EXPECT_EQ(pool_[1]->m_clip, click);
    EXPECT_FLOAT_EQ(pool_[0]->m_pitch, 1.0f);
    EXPECT_TRUE(log.sink().lines().empty());

    // The first source ends first (pitch 1 against 0.7) and takes the next effect.
    for (int frame = 0; frame < 4; ++frame) {
        // Four frames are 0.5 s, the whole click at pitch 1. At pitch 0.7 only 0.35 s of it has
        // played, so the second source stays busy until the sixth frame.
        runtime->runFrame();
    }
    ASSERT_FALSE(pool_[0]->isPlaying());
    ASSERT_TRUE(pool_[1]->isPlaying());
    player.PlaySFX(other, 1.5f, false);
    EXPECT_EQ(pool_[0]->m_clip, other);
    EXPECT_FLOAT_EQ(pool_[0]->m_pitch, 1.5f);
}

TEST_F(AudioPlayerTest, ARandomPitchStaysWithinItsRangeWhicheverEndComesFirst) {
    AudioPlayer& player = makePlayer(1);
    runtime->runFrame();
    const struct {
        float start;
        // The same range both ways round, and one of no width, where each draw has to be exactly
        // 1.
        float end;
    } ranges[] = {{0.6f, 0.8f}, {0.8f, 0.6f}, {1.0f, 1.0f}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(testing::Message() << range.start << " to " << range.end);
        // Both start values lie outside the ranges, so the first draw replaces them.
        float lowest = 10.0f;
        float highest = 0.0f;
        // With 200 evenly spread draws it is practically certain that they cover nine tenths of
        // the width, which for 0.6 to 0.8 means 0.18.
        for (int draw = 0; draw < 200; ++draw) {
            // Frees the only source. Without it the pool would stay busy and the following draws
            // would be dropped, leaving the first pitch in place.
            pool_[0]->stop();
            player.PlaySFX(range.start, range.end);
            ASSERT_TRUE(pool_[0]->isPlaying());
            EXPECT_EQ(pool_[0]->m_clip, click);
            lowest = std::min(lowest, pool_[0]->m_pitch);
            highest = std::max(highest, pool_[0]->m_pitch);
        }
        EXPECT_GE(lowest, std::min(range.start, range.end));
        EXPECT_LE(highest, std::max(range.start, range.end));
        // The draws spread over the range rather than sticking to one value.
        EXPECT_GE(highest - lowest, 0.9f * std::abs(range.end - range.start));
    }
}

TEST_F(AudioPlayerTest, AForcedEffectPlaysOnceOverTheFirstSourceAtThePitchAsVolume) {
    AudioPlayer& player = makePlayer(2);
    runtime->runFrame();
    player.PlaySFX(1.2f);
    ASSERT_TRUE(pool_[0]->isPlaying());

    // The second source is free, yet a forced effect goes over the first one. The 0.5 must not end
    // up as that source's pitch, which stays at 1.2 for the clip already playing.
    player.PlaySFX(click, 0.5f, true);
    EXPECT_EQ(pool_[0]->oneShotCount(), 1u);
    EXPECT_TRUE(pool_[0]->isPlaying()) << "the source's own clip plays on";
    EXPECT_FLOAT_EQ(pool_[0]->m_pitch, 1.2f);
    EXPECT_FALSE(pool_[1]->isPlaying());
}

TEST_F(AudioPlayerTest, ASecondPlayerGoesAndTheFirstKeepsPlaying) {
    AudioPlayer& first = makePlayer(1);
    runtime->runFrame();
    // Kept aside because the next makePlayer points music_ at the second player's source.
    AudioSource* firstMusic = music_;
    // The returned reference is ignored on purpose: this second player is not meant to last beyond
    // the coming frame.
    makePlayer(1);
    runtime->runFrame();
    EXPECT_EQ(AudioPlayer::instance(), &first);
    EXPECT_TRUE(firstMusic->isPlaying());
}

}  // namespace
