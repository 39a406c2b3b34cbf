// The audio manager and the settings panel's sound controls: which level reaches the mixer at
// start, when the preferences file is written, what a toggle restores, and the music fade on
// real time.
#include "framework/audio/audio_manager.h"

#include "engine/platform/preferences.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "framework/audio/audio_controller.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

using torvin::audio::AudioController;
using torvin::audio::AudioManager;

// The tests run a real runtime over a temporary preferences folder and look at each level in up to
// three places: the manager's fields, the mixer parameter and the file on disk. A test first
// stores levels if it needs them, then starts the manager, whose first frame restores them, and
// then calls the manager or moves the panel's controls. The panel fixture builds on the manager
// fixture, so its objects need a started manager's runtime. Tests that loop over rows tear the
// runtime down after each row and start another over the same folder.
constexpr const char* kMusicKey = "PREF_KEY_MUSIC_VOLUME";
constexpr const char* kSFXKey = "PREF_KEY_SFX_VOLUME";
// The two defaults differ, so a manager that mixed up music and effects would fail the checks.
constexpr float kMusicDefault = -10.0f;
constexpr float kSFXDefault = -4.0f;
constexpr double kFrame = 1.0 / 64.0;
// Six frames last 0.09375 s and seven last 0.109375 s, so a wait of 0.1 s is over at the seventh.
// Change this together with the frame length.
constexpr int kFramesPerStep = 7;

// Members are destroyed in reverse order, so the runtime goes before the mixer and the folder it
// was given.
class AudioManagerTest : public ::testing::Test {
protected:
    testing_support::TemporaryFolder folder{"audio-manager"};
    std::shared_ptr<const engine::AudioMixer> mixer = testing_support::gameMixer();
    // Frames of 1/64 s (exact in binary): a fade's 0.1 s step ends within its seventh frame.
    std::unique_ptr<engine::Runtime> runtime;

    void TearDown() override {
        // The pointer is null until startManager has made a runtime.
        if (runtime) {
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }

    // Preferences written by an earlier run.
    void storeBeforeStart(const char* key, float value) const {
        // This object is local, so it is gone before startManager opens the same folder. The flush
        // puts the value on disk for the next reader.
        engine::Preferences earlier(folder.path());
        earlier.setFloat(key, value);
        // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(earlier.flush());
    }

    // A manager configured as the framework's audio template configures it, after its first
    // frame (when it restores the stored levels).
    AudioManager& startManager() {
        runtime = testing_support::makeRuntimeWithData(folder.path(), kFrame);
        auto& manager = runtime->createObject("AudioManager").addComponent<AudioManager>();
        // The mixer, names, keys and defaults must be in place before the first frame, because the
        // manager restores its levels there.
        manager.audioMixer = mixer;
        manager.musicMixerParameter = "MusicVolume";
        manager.sfxMixerParameter = "SFXVolume";
        manager.musicPrefsKey = kMusicKey;
        manager.musicDefaultValue = kMusicDefault;
        manager.sfxPrefsKey = kSFXKey;
        manager.sfxDefaultValue = kSFXDefault;
        runtime->runFrame();
        return manager;
    }

    std::filesystem::path prefsFile() const { return folder / engine::Preferences::kFileName; }
    // What the preferences file holds under `key` (none when absent).
    std::optional<float> storedOnDisk(const char* key) const {
        // A second Preferences object reads the folder afresh, so a value that the running manager
        // holds in memory but has not flushed does not show up here.
        const engine::Preferences onDisk(folder.path());
        // Asking for the key first keeps an absent value apart from a stored 0, which the fallback
        // below would make look the same.
        if (!onDisk.hasKey(key)) {
            return std::nullopt;
        }
        return onDisk.getFloat(key, 0.0f);
    }
    float mixerVolume(const char* parameter) const { return mixer->getFloat(parameter).value(); }
};

TEST_F(AudioManagerTest, TheStoredLevelsOrTheDefaultsReachTheMixerAtStartAndNothingIsWritten) {
    const struct {
        const char* name;
        std::optional<float> storedMusic;
        std::optional<float> storedSFX;
        float music;
        float sfx;
    } cases[] = {
        {"nothing stored: the defaults", std::nullopt, std::nullopt, kMusicDefault, kSFXDefault},
        {"a stored music level", -27.5f, std::nullopt, -27.5f, kSFXDefault},
        {"a stored silence", -80.0f, -80.0f, -80.0f, -80.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have left its file behind, and its music level would then count as
        // stored in this row. Removing a file that is not there is no error.
        std::filesystem::remove(prefsFile());
        // A new mixer for each row, so a level left by the previous row cannot satisfy the checks.
        mixer = testing_support::gameMixer();
        if (c.storedMusic) {
            storeBeforeStart(kMusicKey, *c.storedMusic);
        }
        if (c.storedSFX) {
            storeBeforeStart(kSFXKey, *c.storedSFX);
        }
        const bool hadFile = std::filesystem::exists(prefsFile());
        // Asking for the time of a missing file would throw, so the first row, which stores
        // nothing, takes an empty time instead.
        const auto before = hadFile ? std::filesystem::last_write_time(prefsFile())
                                    : std::filesystem::file_time_type{};

        AudioManager& manager = startManager();
        EXPECT_FLOAT_EQ(manager.musicValue, c.music);
        EXPECT_FLOAT_EQ(manager.sfxValue, c.sfx);
        EXPECT_FLOAT_EQ(mixerVolume("MusicVolume"), c.music);
        EXPECT_FLOAT_EQ(mixerVolume("SFXVolume"), c.sfx);

        // The file is looked at after the teardown, so that a write during shutdown would be
        // noticed as well.
        testing_support::tearDownAndExpectNoHandlers(runtime);
        ASSERT_EQ(std::filesystem::exists(prefsFile()), hadFile) << "restoring wrote a file";
        if (hadFile) {
            // The contents would look the same if the restored levels were written back unchanged;
            // the write time tells the difference.
            EXPECT_EQ(std::filesystem::last_write_time(prefsFile()), before);
        }
    }
}

TEST_F(AudioManagerTest, AChangedLevelIsAppliedAndOnDiskAtOnce) {
    AudioManager& manager = startManager();
    manager.UpdateMusicVol(-33.0f);
    manager.UpdateSFXVol(-12.0f);
    EXPECT_FLOAT_EQ(mixerVolume("MusicVolume"), -33.0f);
    EXPECT_FLOAT_EQ(mixerVolume("SFXVolume"), -12.0f);
    // No frame has run since the update, so the write must happen inside the call. An absent key
    // gives an empty optional, which equals no number and fails here too.
    EXPECT_EQ(storedOnDisk(kMusicKey), -33.0f);
    EXPECT_EQ(storedOnDisk(kSFXKey), -12.0f);
}

TEST_F(AudioManagerTest, AFadeSetsElevenValuesTenthsOfARealSecondApartAtGameSpeedZero) {
    const struct {
        const char* name;
        bool mute;
        float level;  // the player's music level
    } cases[] = {
        {"mute: from the level down to silence", true, -20.0f},
        {"unmute: from silence back up to the level", false, -20.0f},
        // Tenths of these ways do not add up exactly in floats.
        {"unmute to a level a slider gives", false, -9.9f},
        {"mute from a level a slider gives", true, -59.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites the level stored by the row before, so the file need not be removed.
        storeBeforeStart(kMusicKey, c.level);
        AudioManager& manager = startManager();
        // With the game speed at zero, a fade that waited on game time would stay at its first
        // value.
        runtime->clock().setGameSpeed(0.0f);
        // Both fades stay between -80 and -9.9, so 0 cannot be one of their values. If MuteMusic
        // did not set the first value itself, the record for frame 0 would hold this 0 and fail.
        mixer->setFloat("MusicVolume", 0.0f);  // so the fade's first value shows as a change

        // Each change of the parameter and the frame it was seen after.
        std::vector<std::pair<int, float>> changes;
        // Frames that leave the parameter as it was add nothing, so the list ends up with one
        // entry for each value the fade sets.
        auto record = [&](int frame) {
            const float now = mixerVolume("MusicVolume");
            if (changes.empty() || changes.back().second != now) {
                changes.emplace_back(frame, now);
            }
        };
        manager.MuteMusic(c.mute);
        record(0);
        // The eleventh value is due at frame 70 and the loop runs to frame 84, which leaves two
        // more steps in which a fade that overshot or went on would add a twelfth entry.
        for (int frame = 1; frame <= 12 * kFramesPerStep; ++frame) {
            runtime->runFrame();
            record(frame);
        }

        // The loop below indexes eleven entries, so a shorter list has to stop the test here.
        ASSERT_EQ(changes.size(), 11u);
        const float from = c.mute ? c.level : AudioManager::kSilentVolume;
        const float to = c.mute ? AudioManager::kSilentVolume : c.level;
        for (int k = 0; k < 11; ++k) {
            // Each wait starts anew at the frame that ended the last one. Carrying the remainder
            // over would bring value 5 at frame 32, since 0.5 s is 32 frames, and not at the
            // expected 35.
            EXPECT_EQ(changes[k].first, kFramesPerStep * k) << "value " << k;
            // Muting from -20 covers -60 in ten steps of -6, so value 3 is -38 at frame 21. The
            // tolerance allows for rounding when steps such as 7.01 are added up.
            EXPECT_NEAR(changes[k].second, from + (to - from) * k / 10.0f, 1e-3f) << "value " << k;
        }
        // An exact comparison: the small rounding error allowed on the way must be gone from the
        // last value.
        EXPECT_EQ(changes.back().second, to) << "the fade ends on its end exactly";
        EXPECT_FLOAT_EQ(manager.musicValue, c.level) << "the chosen level is kept";
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST_F(AudioManagerTest, AFadeWithoutAStepNeverEndsAndKeepsSettingItsValue) {
    AudioManager& manager = startManager();
    // Start and end are both -30 and the step is 0, so the value cannot move on and there is no
    // last step to end the routine.
    const engine::RoutineId fade = manager.startRoutine(manager.FadeMusicVol(-30, -30, 0, 0.1f));
    for (int round = 0; round < 20; ++round) {
        // Putting the parameter back to 0 each round shows that the -30 seen seven frames later
        // was set again and did not just remain.
        mixer->setFloat("MusicVolume", 0.0f);
        for (int step = 0; step < kFramesPerStep; ++step) {
            runtime->runFrame();
        }
        EXPECT_FLOAT_EQ(mixerVolume("MusicVolume"), -30.0f);
    }
    EXPECT_TRUE(manager.isRoutineRunning(fade));
}

TEST_F(AudioManagerTest, MutingASilentLevelSetsSilenceOnceAndLeavesLaterChangesAlone) {
    storeBeforeStart(kMusicKey, AudioManager::kSilentVolume);
    AudioManager& manager = startManager();
    for (const bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "mute" : "unmute");
        // The level is already silent, so the parameter is moved away first; otherwise the check
        // could not tell whether MuteMusic set anything.
        mixer->setFloat("MusicVolume", 0.0f);
        manager.MuteMusic(mute);
        EXPECT_FLOAT_EQ(mixerVolume("MusicVolume"), AudioManager::kSilentVolume);
        // A fade still running from -80 to -80 would pull the parameter back at its next step. The
        // 21 frames below give it three steps to do so.
        manager.UpdateMusicVol(-12.0f);
        for (int frame = 0; frame < 3 * kFramesPerStep; ++frame) {
            runtime->runFrame();
        }
        EXPECT_FLOAT_EQ(mixerVolume("MusicVolume"), -12.0f) << "a fade still holds the level";
        // Back to silence for the unmute round; with -12 still chosen, unmuting would have a real
        // way to fade.
        manager.UpdateMusicVol(AudioManager::kSilentVolume);
    }
}

// The settings panel: the manager above, and the sliders, icons and controller of the panel.
class AudioControllerTest : public AudioManagerTest {
protected:
    // Four empty pictures are enough, because the checks compare the pointers and not the
    // contents.
    std::shared_ptr<const engine::Picture> musicOn = std::make_shared<engine::Picture>();
    std::shared_ptr<const engine::Picture> musicOff = std::make_shared<engine::Picture>();
    std::shared_ptr<const engine::Picture> sfxOn = std::make_shared<engine::Picture>();
    std::shared_ptr<const engine::Picture> sfxOff = std::make_shared<engine::Picture>();

    engine::Slider& makeSlider(engine::SceneObject& panel, const char* name) {
        auto& slider = runtime->createObject(name, &panel).addComponent<engine::Slider>();
        // The slider spans -80 to 0, the mixer's own scale, so its value is the level in decibels
        // with no conversion.
        slider.m_minimum = AudioManager::kSilentVolume;
        slider.m_maximum = 0.0f;
        return slider;
    }

    // A panel, inactive until `open` shows it.
    AudioController& makePanel() {
        panel_ = &runtime->createObject("Settings");
        // Switched off before the controller is added, so the sliders, icons and pictures are all
        // assigned by the time opening the panel makes the controller use them.
        panel_->setActive(false);
        auto& controller = panel_->addComponent<AudioController>();
        controller.musicSlider = &makeSlider(*panel_, "MusicSlider");
        controller.sfxSlider = &makeSlider(*panel_, "SFXSlider");
        controller.musicImage =
            &runtime->createObject("MusicIcon", panel_).addComponent<engine::Image>();
        controller.sfxImage =
            &runtime->createObject("SFXIcon", panel_).addComponent<engine::Image>();
        controller.musicOn = musicOn;
        controller.musicOff = musicOff;
        controller.sfxOn = sfxOn;
        controller.sfxOff = sfxOff;
        return controller;
    }
    void open() { panel_->setActive(true); }

    // Points into the current runtime and is set again by each makePanel call; it must not be used
    // after that runtime is torn down.
    engine::SceneObject* panel_ = nullptr;
};

TEST_F(AudioControllerTest, OpeningThePanelShowsTheLevelsAndOnlyAMovedSliderWrites) {
    startManager();  // nothing stored: both defaults
    AudioController& controller = makePanel();
    open();
    // No frame runs between opening and these checks, so the controller must fill in the sliders
    // while the panel is being activated.
    EXPECT_FLOAT_EQ(controller.musicSlider->value(), kMusicDefault);
    EXPECT_FLOAT_EQ(controller.sfxSlider->value(), kSFXDefault);
    EXPECT_EQ(controller.musicImage->picture(), musicOn);
    EXPECT_EQ(controller.sfxImage->picture(), sfxOn);
    runtime->runFrame();
    // Setting a slider to the current level must not count as the player moving it, or opening the
    // panel would store defaults nobody chose.
    EXPECT_FALSE(std::filesystem::exists(prefsFile())) << "showing the panel wrote a file";

    controller.sfxSlider->setValue(-80.0f);  // as the player's drag does
    EXPECT_EQ(storedOnDisk(kSFXKey), -80.0f);
    // Only the moved channel gets a key; music stays absent and keeps following its default.
    EXPECT_EQ(storedOnDisk(kMusicKey), std::nullopt);
    EXPECT_FLOAT_EQ(mixerVolume("SFXVolume"), -80.0f);
    EXPECT_EQ(controller.sfxImage->picture(), sfxOff);

    // A closed panel hears its sliders no more.
    panel_->setActive(false);
    // The stored -80 must survive this move to -40, which would have replaced it had the panel
    // still been open.
    controller.sfxSlider->setValue(-40.0f);
    EXPECT_EQ(storedOnDisk(kSFXKey), -80.0f);
}

TEST_F(AudioControllerTest, ToggleOffAndOnRestoresTheDefaultNotTheLevelBeforeMuting) {
    const struct {
        const char* name;
        const char* key;
        const char* parameter;
        float defaultValue;
        // Pointers to members let one body test both channels; each row names the toggle, slider
        // and icon that belong together.
        void (AudioController::*toggle)();
        engine::Handle<engine::Slider> AudioController::*slider;
        engine::Handle<engine::Image> AudioController::*image;
        std::shared_ptr<const engine::Picture> on;
        std::shared_ptr<const engine::Picture> off;
    } rows[] = {
        {"music", kMusicKey, "MusicVolume", kMusicDefault, &AudioController::ToggleMusic,
         &AudioController::musicSlider, &AudioController::musicImage, musicOn, musicOff},
        {"effects", kSFXKey, "SFXVolume", kSFXDefault, &AudioController::ToggleSFX,
         &AudioController::sfxSlider, &AudioController::sfxImage, sfxOn, sfxOff},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(prefsFile());
        // The stored -30 differs from both defaults, so the second toggle shows which of the two
        // it brings back.
        storeBeforeStart(row.key, -30.0f);
        startManager();
        AudioController& controller = makePanel();
        open();
        engine::Slider& slider = *(controller.*row.slider);
        engine::Image& image = *(controller.*row.image);
        ASSERT_FLOAT_EQ(slider.value(), -30.0f);

        (controller.*row.toggle)();
        EXPECT_FLOAT_EQ(slider.value(), AudioManager::kSilentVolume);
        EXPECT_FLOAT_EQ(mixerVolume(row.parameter), AudioManager::kSilentVolume);
        EXPECT_EQ(storedOnDisk(row.key), AudioManager::kSilentVolume);
        EXPECT_EQ(image.picture(), row.off);

        (controller.*row.toggle)();
        // Music comes back at -10 and effects at -4, not at the -30 they had before the first
        // toggle.
        EXPECT_FLOAT_EQ(slider.value(), row.defaultValue);
        EXPECT_FLOAT_EQ(mixerVolume(row.parameter), row.defaultValue);
        EXPECT_EQ(storedOnDisk(row.key), row.defaultValue);
        EXPECT_EQ(image.picture(), row.on);
        // The slider and image references end with this runtime; the next row looks up new ones.
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

}  // namespace
