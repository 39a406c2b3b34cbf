// The framework's audio template as a scene holds it: the music it starts, the stored level
// it applies, its effects routed to their group, and what a scene load leaves of it.
#include "engine/audio/audio_source.h"
#include "engine/content/asset_cache.h"
#include "engine/content/placed_template.h"
#include "engine/content/template.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/slider.h"
#include "framework/audio/audio_controller.h"
#include "framework/audio/audio_manager.h"
#include "framework/audio/audio_player.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

namespace {

using torvin::audio::AudioController;
using torvin::audio::AudioManager;
using torvin::audio::AudioPlayer;

// Both tests store a music level, load templates through the asset cache and check that the wiring
// inside them connects player, manager, mixer and panel. The first places the audio template from
// a boot scene and follows the same player and music source through several scene loads. The
// second copies the template directly, lets the manager restore its levels, and then copies the
// sound panel, which reads them as it appears. Frames must run after the audio template is copied,
// since the levels and the music start there.
constexpr const char* kTemplate = "templates/framework/audio.json";

TEST(AudioTemplateTest, TheMusicPlaysAtTheStoredLevelAndOnThroughASceneLoad) {
    testing_support::TemporaryFolder folder("audio-template");
    {
        // The inner scope ends this Preferences object before the runtime opens the same folder.
        engine::Preferences earlier(folder.path());
        earlier.setFloat("PREF_KEY_MUSIC_VOLUME", -20.0f);
        ASSERT_TRUE(earlier.flush());
    }
    auto runtime = testing_support::makeRuntimeWithData(folder.path());
    auto& cache = runtime->system<engine::AssetCache>();
    const auto audio = cache.load<engine::Template>(kTemplate);
    ASSERT_NE(audio, nullptr);
    // A boot scene that places the template, as the game's does, and a scene to move on to.
    runtime->scenes().add("Boot", [&audio](engine::Scene& scene) {
        scene.createObject("Sound").addComponent<engine::PlacedTemplate>().m_template = audio;
        return true;
    });
    runtime->scenes().add("Next", [](engine::Scene& scene) {
        scene.createObject("Level");
        return true;
    });
    ASSERT_TRUE(runtime->loadScene("Boot"));
    // The manager restores its levels and the player starts its music in their first frame, so
    // nothing below would hold right after the load.
    runtime->runFrames(2);
    AudioPlayer* player = AudioPlayer::instance();
    ASSERT_NE(player, nullptr);

    // This pointer is used again after three scene loads, which works only because the source
    // survives them with its player.
    engine::AudioSource* music = player->musicAudioSource.get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->m_loop);
    EXPECT_EQ(cache.pathOf(music->m_clip.get()), "sounds/music.ogg");
    // The gain must equal that of the stored level alone, so any other volume on the source or its
    // group would show here.
    EXPECT_FLOAT_EQ(music->outputGain(), engine::decibelsToGain(-20.0f));
    ASSERT_NE(AudioManager::instance(), nullptr);
    EXPECT_FLOAT_EQ(AudioManager::instance()->musicValue, -20.0f);
    // Nothing was stored for the effects, so they take the default that the template carries.
    EXPECT_FLOAT_EQ(AudioManager::instance()->sfxValue, AudioManager::instance()->sfxDefaultValue);

    // The click plays on the first effect source, through the effects level.
    ASSERT_EQ(player->sfxAudioSourcePool.size(), 4u);
    player->PlaySFX(1.0f);
    engine::AudioSource* click = player->sfxAudioSourcePool.front().get();
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_EQ(cache.pathOf(click->m_clip.get()), "sounds/click.wav");
    // The click is still playing, so this shows that a level change reaches a sound already under
    // way. At -80 the gain is exactly 0, not just very small.
    AudioManager::instance()->UpdateSFXVol(-80.0f);
    EXPECT_FLOAT_EQ(click->outputGain(), 0.0f);
    // The music's gain is unchanged, so the two sources run through separate parameters.
    EXPECT_FLOAT_EQ(music->outputGain(), engine::decibelsToGain(-20.0f));
    AudioManager::instance()->UpdateSFXVol(AudioManager::instance()->sfxDefaultValue);

    // A load keeps the services; the boot scene entered again makes a second copy, which
    // goes and leaves the music alone.
    for (const char* scene : {"Next", "Boot", "Next"}) {
        // Leaving the boot scene, entering it again and leaving once more covers both the survival
        // of the first copy and the removal of the second.
        SCOPED_TRACE(scene);
        ASSERT_TRUE(runtime->loadScene(scene));
        runtime->runFrames(2);
        ASSERT_EQ(runtime->currentScene().name(), scene);
        // Comparing the pointer shows that it is still the first player, not the new copy having
        // taken its place.
        EXPECT_EQ(AudioPlayer::instance(), player);
        EXPECT_TRUE(music->isPlaying());
    }
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(AudioTemplateTest, TheSoundPanelShowsTheStoredLevelAndItsTogglesMuteAndRestore) {
    testing_support::TemporaryFolder folder("sound-panel");
    {
        engine::Preferences earlier(folder.path());
        earlier.setFloat("PREF_KEY_MUSIC_VOLUME", -20.0f);
        ASSERT_TRUE(earlier.flush());
    }
    auto runtime = testing_support::makeRuntimeWithData(folder.path());
    auto& cache = runtime->system<engine::AssetCache>();
    // The copy lives in the runtime, so only its success is checked and the result is not kept.
    ASSERT_NE(cache.load<engine::Template>(kTemplate)->makeCopy(*runtime), nullptr);
    // This has to come before the panel is made, because the panel shows whatever level the
    // manager holds at that moment.
    runtime->runFrame();  // the manager restores the stored levels

    engine::SceneObject& canvas = runtime->createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::LayoutRect>();
    const auto panel = cache.load<engine::Template>("templates/framework/sound_settings.json");
    ASSERT_NE(panel, nullptr);
    // Returns the controller found in the copy, which hangs below the canvas. No frame runs before
    // the checks, so the panel has to show its levels on being created.
    auto* controller = panel->makeCopy<AudioController>(*runtime, &canvas);
    ASSERT_NE(controller, nullptr);
    engine::Slider& slider = *controller->musicSlider;
    const engine::Image& icon = *controller->musicImage;
    // The icon's own object carries the button, so clicking it tests the link to the toggle that
    // the template stores, not a direct call.
    auto* toggle = icon.object().component<engine::Button>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FLOAT_EQ(slider.value(), -20.0f);
    EXPECT_EQ(cache.pathOf(icon.picture().get()), "pictures/audio/music_on.png");

    // Taken from the manager, so the test still holds when the template's default is changed.
    const float defaultLevel = AudioManager::instance()->musicDefaultValue;
    const struct {
        float level;
        const char* icon;
    } clicks[] = {{-80.0f, "pictures/audio/music_off.png"},
                  {defaultLevel, "pictures/audio/music_on.png"}};
    // The clicks build on each other: the first goes from -20 to -80, and the second goes to the
    // default and not back to -20.
    for (const auto& click : clicks) {
        toggle->click();
        EXPECT_FLOAT_EQ(slider.value(), click.level);
        EXPECT_FLOAT_EQ(AudioManager::instance()->audioMixer->getFloat("MusicVolume").value(),
                        click.level);
        EXPECT_EQ(cache.pathOf(icon.picture().get()), click.icon);
        // A new Preferences object reads what is on disk after the click; a key that was missing
        // would give 0 and not the expected -80.
        EXPECT_FLOAT_EQ(engine::Preferences(folder.path()).getFloat("PREF_KEY_MUSIC_VOLUME", 0),
                        click.level);
    }
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
