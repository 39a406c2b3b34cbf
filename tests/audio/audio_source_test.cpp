// Audio sources on the silent backend: how long they play, one-shots, the pool of effect
// sources, mixer routing, and what stops them.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_backend.h"
#include "engine/scene/type_registry.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioSource;

using testing_support::clipOf;

// Each test gets a runtime of its own whose clock advances 1/8 s a frame, so durations can be
// counted in whole frames: a 1 s clip at pitch 1 takes 8.
class AudioSourceTest : public ::testing::Test {
protected:
    // Frames of 1/8 s, exact in binary.
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.125);

    // The runtime owns the source, so the reference holds until the source or its object is
    // destroyed. The default name matters: log messages checked below quote it.
    AudioSource& source(const std::string& name = "Speaker") {
        auto& added = runtime->createObject(name).addComponent<AudioSource>();
        added.m_clip = clipOf(1.0);
        return added;
    }
    // The cast to a reference throws std::bad_cast if the runtime chose another backend, so a test
    // cannot go on with a real device.
    engine::SilentBackend& backend() {
        return dynamic_cast<engine::SilentBackend&>(
            runtime->system<engine::AudioSystem>().backend());
    }
    // Frames run until the source stops playing (at most `limit`).
    int framesUntilQuiet(const AudioSource& playing, int limit = 200) {
        // isPlaying is asked before each frame, so a source that is already quiet gives 0. A
        // looping source gives `limit`, which by default is 200 frames or 25 s.
        int frames = 0;
        while (playing.isPlaying() && frames < limit) {
            runtime->runFrame();
            ++frames;
        }
        return frames;
    }
};

// The expected count is 1 s / pitch / 0.125 s: pitch 0.5 stretches the clip to 2 s, or 16 frames.
// Pitch 0 is raised to 0.01, which means 100 s or 800 frames, so the count stops at the limit of
// 200, as it does for the loop. Game speed leaves the count at 8.
TEST_F(AudioSourceTest, PlayingEndsAfterTheLengthDividedByThePitchInRealTime) {
    const struct {
        const char* name;
        float pitch;
        bool loop;
        float gameSpeed;
        int frames;  // of 1/8 s, for a clip of 1 s
    } cases[] = {
        {"pitch 1", 1.0f, false, 1.0f, 8},
        {"pitch 2", 2.0f, false, 1.0f, 4},
        {"pitch 0.5", 0.5f, false, 1.0f, 16},
        {"game time stopped: sounds run on real time", 1.0f, false, 0.0f, 8},
        {"game time doubled", 1.0f, false, 2.0f, 8},
        {"looping never ends", 2.0f, true, 1.0f, 200},
        {"a pitch below the range plays at 0.01", 0.0f, false, 1.0f, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime->clock().setGameSpeed(c.gameSpeed);
        AudioSource& speaker = source();
        speaker.m_pitch = c.pitch;
        speaker.m_loop = c.loop;
        speaker.play();
        EXPECT_TRUE(speaker.isPlaying());
        EXPECT_EQ(framesUntilQuiet(speaker), c.frames);
        // Destruction is deferred to the end of a frame, so a frame is run here to clear the
        // source away before the next case makes its own.
        speaker.object().destroy();
        runtime->runFrame();
    }
}

TEST_F(AudioSourceTest, APitchChangedWhilePlayingCountsFromThen) {
    AudioSource& speaker = source();
    speaker.play();
    runtime->runFrames(4);   // half of the clip at pitch 1
    speaker.m_pitch = 2.0f;  // the other half in a quarter second
    // Half a second of clip is left after 4 frames, and at pitch 2 it takes 0.25 s, or 2 frames.
    // Applying the new pitch to the whole clip from its start would leave nothing to play.
    EXPECT_EQ(framesUntilQuiet(speaker), 2);
}

TEST_F(AudioSourceTest, AOneShotLeavesTheRunningClipPlaying) {
    AudioSource& speaker = source();
    speaker.m_clip = clipOf(2.0);
    speaker.play();
    runtime->runFrames(2);
    speaker.playOneShot(clipOf(0.5), 0.5f);
    EXPECT_TRUE(speaker.isPlaying());
    EXPECT_EQ(speaker.oneShotCount(), 1u);
    ASSERT_EQ(backend().playing().size(), 2u);
    EXPECT_FLOAT_EQ(backend().playing()[1].gain, 0.5f)
        << "the one-shot plays at volume times its scale";

    runtime->runFrames(4);  // the one-shot is over, the clip has 1.25 s left
    EXPECT_EQ(speaker.oneShotCount(), 0u);
    EXPECT_TRUE(speaker.isPlaying());
    // The 2 + 4 frames so far took 0.75 s of the 2 s clip, so 1.25 s or 10 frames remain; a
    // restart would give more.
    EXPECT_EQ(framesUntilQuiet(speaker), 10)
        << "the one-shot did not move the clip on or restart it";

    // Over a quiet source a one-shot plays, but the source's own clip is not playing.
    speaker.playOneShot(clipOf(0.5));
    // isPlaying speaks for the source's own clip alone. One-shots are counted apart, so code that
    // waits for an effect to end must look at oneShotCount.
    EXPECT_FALSE(speaker.isPlaying());
    EXPECT_EQ(speaker.oneShotCount(), 1u);
    // Playing the clip again leaves the one-shot alone; stop ends both.
    speaker.play();
    EXPECT_EQ(speaker.oneShotCount(), 1u);
    speaker.stop();
    EXPECT_FALSE(speaker.isPlaying());
    EXPECT_EQ(speaker.oneShotCount(), 0u);
    EXPECT_TRUE(backend().playing().empty());
}

TEST_F(AudioSourceTest, APoolOfEffectSourcesReusesTheFirstOneThatIsNotPlaying) {
    // What the interface's effect player does: take the first source that is not playing;
    // with every source busy the effect is dropped.
    std::vector<AudioSource*> pool{&source("A"), &source("B"), &source("C")};
    auto playEffect = [&](float pitch) -> AudioSource* {
        for (AudioSource* each : pool) {
            if (!each->isPlaying()) {
                each->m_pitch = pitch;
                each->play();
                return each;
            }
        }
        return nullptr;
    };
    EXPECT_EQ(playEffect(1.0f), pool[0]);
    EXPECT_EQ(playEffect(2.0f), pool[1]);
    EXPECT_EQ(playEffect(1.0f), pool[2]);
    EXPECT_EQ(playEffect(1.0f), nullptr);
    runtime->runFrames(4);  // B, at pitch 2, is done
    // B took 4 frames at pitch 2 while A and C need 8. It starts again at pitch 1, so it is
    // halfway through when A and C finish, and the next two effects go to A and C.
    EXPECT_EQ(playEffect(1.0f), pool[1]);
    runtime->runFrames(4);  // A and C are done
    EXPECT_EQ(playEffect(1.0f), pool[0]);
    EXPECT_EQ(playEffect(1.0f), pool[2]);
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingASourceStopsEverythingItPlays) {
    const struct {
        const char* name;
        void (*end)(AudioSource&);
    } cases[] = {
        {"disabled", [](AudioSource& s) { s.setEnabled(false); }},
        {"object deactivated", [](AudioSource& s) { s.object().setActive(false); }},
        {"destroyed", [](AudioSource& s) { s.destroy(); }},
        {"object destroyed", [](AudioSource& s) { s.object().destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& speaker = source();
        // The clip loops and the one-shot needs 8 frames, so neither can end by itself in the
        // single frame run below; the silence must come from `end`.
        speaker.m_loop = true;
        speaker.play();
        speaker.playOneShot(clipOf(1.0));
        ASSERT_EQ(backend().playing().size(), 2u);
        c.end(speaker);
        runtime->runFrame();  // deferred destruction happens at the end of the frame
        EXPECT_TRUE(backend().playing().empty());
        // A disabled source still exists, and so does one on an inactive object, yet the system
        // must list neither. They stay in the runtime during the later cases, which check them
        // again.
        EXPECT_TRUE(runtime->system<engine::AudioSystem>().sources().empty());
    }
}

TEST_F(AudioSourceTest, PlayOnEnableStartsTheClipEachTimeTheSourceIsEnabled) {
    engine::SceneObject& object = runtime->createObject("Jingle");
    // With the object inactive, the clip and the flag can be set before the source is first
    // enabled. Activation is then what starts the sound.
    object.setActive(false);
    auto& speaker = object.addComponent<AudioSource>();
    speaker.m_clip = clipOf(1.0);
    speaker.m_playOnEnable = true;
    EXPECT_FALSE(speaker.isPlaying());
    object.setActive(true);
    EXPECT_TRUE(speaker.isPlaying());
    object.setActive(false);
    object.setActive(true);
    EXPECT_TRUE(speaker.isPlaying());
    // Deactivating stopped the first voice, so the second activation does not stack another on it.
    EXPECT_EQ(backend().playing().size(), 1u);
}

// Each refusal has its own message and is logged once: play without a clip, a null one-shot, and
// play on a disabled source that does have a clip.
TEST_F(AudioSourceTest, PlayingWithoutAClipOrWhileDisabledIsLoggedAndDoesNothing) {
    engine::ScopedLogCapture log;
    AudioSource& speaker = source();
    speaker.m_clip = nullptr;
    speaker.play();
    speaker.playOneShot(nullptr);
    speaker.m_clip = clipOf(1.0);
    speaker.setEnabled(false);
    speaker.play();
    EXPECT_FALSE(speaker.isPlaying());
    EXPECT_TRUE(backend().playing().empty());
    EXPECT_EQ(log.errors("AudioSource on \"Speaker\": no clip to play"), 1);
    EXPECT_EQ(log.errors("AudioSource on \"Speaker\": no clip to play a one-shot"), 1);
    EXPECT_EQ(
        log.errors("AudioSource on \"Speaker\": cannot play while the source is disabled or its "
                   "object inactive"),
        1);
}

TEST_F(AudioSourceTest, PlayingSoundsFollowTheVolumeAndTheMixerGroupWithinTheFrame) {
    const auto mixer = testing_support::gameMixer();
    AudioSource& music = source("Music");
    music.m_mixer = mixer;
    music.m_outputGroup = "Music";
    music.m_loop = true;
    AudioSource& effects = source("Effects");
    effects.m_mixer = mixer;
    effects.m_outputGroup = "SFX";
    effects.m_volume = 0.5f;
    music.play();
    effects.play();
    auto gains = [&] {
        std::vector<float> out;
        for (const auto& each : backend().playing()) {
            out.push_back(each.gain);
        }
        return out;
    };
    EXPECT_EQ(gains(), (std::vector<float>{1.0f, 0.5f}));

    // A fade step sets the parameter during the frame; the voices follow in that frame.
    struct Fader : engine::Component {
        std::shared_ptr<const engine::AudioMixer> mixer;
        // This runs inside runFrame, so the test holds only if the audio system reads the mixer
        // after components have had their onFrame.
        void onFrame() override { mixer->setFloat("MusicVolume", -80.0f); }
    };
    runtime->createObject("Fader").addComponent<Fader>().mixer = mixer;
    mixer->setFloat("MasterVolume", -6.0206f);
    runtime->runFrame();
    const std::vector<float> faded = gains();
    ASSERT_EQ(faded.size(), 2u);
    // -80 dB is silence, so the music's gain is exactly 0. The effects play at volume 0.5 times
    // Master's 0.5, which is 0.25.
    EXPECT_EQ(faded[0], 0.0f);
    EXPECT_NEAR(faded[1], 0.25f, 1e-4f);
    EXPECT_TRUE(music.isPlaying()) << "silence is a volume, not a stop";

    effects.m_volume = 1.0f;
    runtime->runFrame();
    EXPECT_NEAR(gains()[1], 0.5f, 1e-4f);
}

// Only sources with voices are followed each frame; one whose sounds ended and that plays
// again (a clip, then a one-shot) follows its fields again, and so does the one that kept
// playing beside it.
TEST_F(AudioSourceTest, ASourceThatPlaysAgainAfterFallingSilentFollowsItsFieldsAgain) {
    AudioSource& first = source("First");
    AudioSource& second = source("Second");
    second.m_loop = true;
    first.play();
    second.play();
    EXPECT_EQ(framesUntilQuiet(first), 8);  // 1 s at 1/8 s a frame
    runtime->runFrames(2);
    const auto gainOf = [&](std::size_t index) { return backend().playing().at(index).gain; };
    ASSERT_EQ(backend().playing().size(), 1u);
    second.m_volume = 0.5f;
    runtime->runFrame();
    EXPECT_FLOAT_EQ(gainOf(0), 0.5f);

    first.play();
    first.m_volume = 0.25f;
    runtime->runFrame();
    ASSERT_EQ(backend().playing().size(), 2u);
    // `first` has a new voice, added after the one `second` kept, so it is found at index 1.
    EXPECT_FLOAT_EQ(gainOf(1), 0.25f);
    EXPECT_EQ(framesUntilQuiet(first), 7);

    first.playOneShot(clipOf(1.0), 1.0f);
    first.m_volume = 0.75f;
    runtime->runFrame();
    ASSERT_EQ(backend().playing().size(), 2u);
    EXPECT_FLOAT_EQ(gainOf(1), 0.75f);
}

TEST_F(AudioSourceTest, AnUnknownOutputGroupIsLoggedOnceAndPlaysThroughTheRoot) {
    engine::ScopedLogCapture log;
    const auto mixer = testing_support::gameMixer();
    mixer->setFloat("MasterVolume", -20.0f);
    AudioSource& speaker = source();
    speaker.m_mixer = mixer;
    speaker.m_outputGroup = "Voices";
    speaker.play();
    runtime->runFrames(3);
    // The root's -20 dB is a gain of 0.1, and the fallback still applies it. The source plays
    // through three frames, and the message must still come only once.
    EXPECT_NEAR(speaker.outputGain(), 0.1f, 1e-5f);
    EXPECT_EQ(log.errors("AudioSource on \"Speaker\": the mixer has no group \"Voices\"; it plays "
                         "through \"Master\""),
              1);
}

TEST_F(AudioSourceTest, HeadlessRunsAreSilentWithOneLineAndNeverTryADevice) {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(0.125);
    options.audioDevice = "a device that does not exist";
    runtime = std::make_unique<engine::Runtime>(std::move(options));
    // The capture starts after the runtime is built, so the headless line must come later, once
    // sources are in use.
    engine::ScopedLogCapture log;
    source("A").play();
    source("B").play();
    EXPECT_TRUE(runtime->system<engine::AudioSystem>().silent());
    EXPECT_EQ(log.infos("audio: headless, so sounds are silent and no sound device is used"), 1);
    EXPECT_EQ(log.sink().lines().size(), 1u) << "no attempt at the device is logged";
}

TEST_F(AudioSourceTest, TheComponentIsRegisteredWithItsFieldsAndOperations) {
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find("AudioSource");
    ASSERT_TRUE(type);
    std::vector<std::string> fields;
    for (const auto& field : type->fields) {
        fields.push_back(field.name);
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"clip", "volume", "pitch", "loop", "playOnEnable",
                                                "mixer", "outputGroup"}));
    AudioSource& speaker = source();
    ASSERT_TRUE(speaker.callOperation("Play", {}));
    EXPECT_TRUE(speaker.isPlaying());
    ASSERT_TRUE(speaker.callOperation("Stop", {}));
    EXPECT_FALSE(speaker.isPlaying());

    // The validation rule keeps volume and pitch in range.
    speaker.m_volume = 3.0f;
    speaker.m_pitch = -1.0f;
    // Assigning the fields directly skips the rule, so it is called by hand: 3 comes back as 1,
    // and -1 as kMinPitch.
    type->validate(static_cast<engine::Component*>(&speaker));
    EXPECT_EQ(speaker.m_volume, 1.0f);
    EXPECT_EQ(speaker.m_pitch, engine::kMinPitch);
}

}  // namespace
