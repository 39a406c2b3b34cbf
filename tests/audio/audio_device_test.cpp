// The sound device path through OpenAL Soft, and the fall-back when no device opens.
//
// These tests never reach real speakers: before anything touches OpenAL, this program
// points OpenAL Soft at its wave-file writer (writing to /dev/null), which plays in real
// time like a device. Only what does not depend on the passing of real time is checked.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"

#include "tests/audio/audio_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const bool configured = testing_support::useWaveWriter(STRAVO_OPENAL_TEST_CONF);

using testing_support::clipOf;

// A runtime with a window's audio, on `audioDevice` ("" for the default one).
std::unique_ptr<engine::Runtime> windowRuntime(std::string audioDevice = "") {
    engine::RuntimeOptions options;
    options.headless = false;
    options.audioDevice = std::move(audioDevice);
    options.timeSource = std::make_unique<engine::ManualTimeSource>(0.125);
    return std::make_unique<engine::Runtime>(std::move(options));
}

TEST(AudioDevice, AMissingDeviceFallsBackToTheSilentBackendWithOneLine) {
    ASSERT_TRUE(configured);
    engine::ScopedLogCapture log;
    auto runtime = windowRuntime("a device that does not exist");
    auto& speaker = runtime->createObject("Speaker").addComponent<engine::AudioSource>();
    runtime->createObject("Other").addComponent<engine::AudioSource>();
    EXPECT_TRUE(runtime->system<engine::AudioSystem>().silent());
    EXPECT_EQ(log.infos("audio: no sound device (the sound device \"a device that does not exist\" "
                        "does not open), so sounds are silent"),
              1);
    EXPECT_EQ(log.sink().lines().size(), 1u);

    // The game goes on: the source plays on the silent backend's clock.
    speaker.m_clip = clipOf(0.5);
    speaker.play();
    runtime->runFrames(3);
    EXPECT_TRUE(speaker.isPlaying());
    runtime->runFrame();
    EXPECT_FALSE(speaker.isPlaying());

    // The device named belongs to that runtime: the next one opens the default device.
    runtime.reset();
    auto next = windowRuntime();
    next->createObject("Speaker").addComponent<engine::AudioSource>();
    EXPECT_FALSE(next->system<engine::AudioSystem>().silent());
}

TEST(AudioDevice, SourcesPlayOneShotsAndStopOnTheDevice) {
    engine::ScopedLogCapture log;
    auto runtime = windowRuntime();
    auto& speaker = runtime->createObject("Speaker").addComponent<engine::AudioSource>();
    auto& audio = runtime->system<engine::AudioSystem>();
    ASSERT_FALSE(audio.silent()) << "the wave writer did not open";
    EXPECT_EQ(log.infos("audio: playing through " + audio.backend().describe()), 1);

    speaker.m_clip = clipOf(30.0);
    speaker.m_loop = true;
    speaker.play();
    EXPECT_TRUE(speaker.isPlaying());
    speaker.playOneShot(clipOf(30.0), 0.25f);
    EXPECT_TRUE(speaker.isPlaying());
    EXPECT_EQ(speaker.oneShotCount(), 1u);

    speaker.m_volume = 0.5f;
    speaker.m_pitch = 1.5f;
    runtime->runFrame();
    EXPECT_TRUE(speaker.isPlaying());
    EXPECT_EQ(speaker.oneShotCount(), 1u);

    speaker.stop();
    EXPECT_FALSE(speaker.isPlaying());
    EXPECT_EQ(speaker.oneShotCount(), 0u);
    speaker.play();
    speaker.setEnabled(false);
    EXPECT_FALSE(speaker.isPlaying());
    runtime.reset();  // teardown lets the device go
}

TEST(AudioDevice, TheBackendFollowsSettingsAndDropsSoundsBeyondItsVoices) {
    auto opened = engine::OpenAlBackend::open("");
    ASSERT_TRUE(opened) << opened.reason();
    auto& backend = *opened;
    const auto clip = clipOf(30.0);
    const engine::VoiceId voice = backend->play(clip, {0.5f, 9.0f, true});
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->isPlaying(voice));
    EXPECT_EQ(backend->settings(voice), (engine::VoiceSettings{0.5f, engine::kMaxPitch, true}))
        << "pitches are kept in range on the device too";
    backend->change(voice, {0.0f, 1.0f, false});
    EXPECT_EQ(backend->settings(voice), (engine::VoiceSettings{0.0f, 1.0f, false}));

    engine::ScopedLogCapture log;
    for (std::size_t i = 1; i < engine::OpenAlBackend::kMaxVoices; ++i) {
        ASSERT_NE(backend->play(clip, {}), 0u) << i;
    }
    EXPECT_EQ(backend->play(clip, {}), 0u);
    EXPECT_EQ(backend->play(clip, {}), 0u);
    EXPECT_EQ(log.errors("audio: all 64 voices are playing; new sounds are dropped until one ends"),
              1);

    backend->stop(voice);
    EXPECT_FALSE(backend->isPlaying(voice));
    EXPECT_EQ(backend->settings(voice), std::nullopt);
    backend->advance(0.0);
    EXPECT_NE(backend->play(clipOf(1.0), {}), 0u) << "a stopped voice's source is taken again";
    backend->release();
    EXPECT_FALSE(backend->isPlaying(voice));
}

}  // namespace
