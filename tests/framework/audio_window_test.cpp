// The framework's audio template in a run with a window: its music plays on the sound
// device (OpenAL Soft's wave writer, so no test reaches real speakers) at the stored level.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/asset_cache.h"
#include "engine/content/template.h"
#include "engine/platform/preferences.h"
#include "framework/audio/audio_player.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

namespace {

// The wave writer is chosen while the program's globals are initialised, before a test can open a
// sound device. The test then builds a runtime that is not headless, copies the audio template
// into it and checks the music's state and gain once a device is known to be open.
const bool configured = testing_support::useWaveWriter(STRAVO_OPENAL_TEST_CONF);

TEST(AudioWindowTest, TheTemplatesMusicPlaysOnTheDeviceAtTheStoredLevel) {
    // Stops before any device is opened if the wave writer could not be set up.
    ASSERT_TRUE(configured);
    testing_support::TemporaryFolder folder("audio-window");
    {
        engine::Preferences earlier(folder.path());
        earlier.setFloat("PREF_KEY_MUSIC_VOLUME", -14.0f);
        ASSERT_TRUE(earlier.flush());
    }
    engine::RuntimeOptions options;
    options.headless = false;
    options.dataDirectory = folder.path();
    options.contentDirectory = testing_support::contentFile("");
    // Each frame counts as 1/60 s whatever the real time, so the result does not depend on the
    // machine's speed.
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    // The options own the time source through a unique pointer, so they are moved in and must not
    // be used afterwards.
    auto runtime = std::make_unique<engine::Runtime>(std::move(options));

    const auto audio = runtime->system<engine::AssetCache>().load<engine::Template>(
        "templates/framework/audio.json");
    ASSERT_NE(audio, nullptr);
    auto* player = audio->makeCopy<torvin::audio::AudioPlayer>(*runtime);
    ASSERT_NE(player, nullptr);
    runtime->runFrames(2);

    // Sources also report that they play in a headless run, so without this check the test could
    // pass with no device at all.
    ASSERT_FALSE(runtime->system<engine::AudioSystem>().silent()) << "no device opened";
    const engine::AudioSource* music = player->musicAudioSource.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->outputGain(), engine::decibelsToGain(-14.0f));
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
