// The mixer: decibels to gain, group gains down the tree, exposed parameters, and the
// errors of broken mixer files.
#include "engine/audio/audio_mixer.h"
#include "engine/content/asset_types.h"
#include "engine/log/log.h"
#include "tests/audio/audio_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using testing_support::gameMixer;

// The gain is 10^(dB / 20): -6.0206 / 20 is -0.30103, which gives 0.5, and +20 gives 10. At -80
// the formula would still give 0.0001, but from there down, and for NaN, the gain is exactly 0.
TEST(Decibels, GainIsTenToTheDecibelsOverTwentyAndSilentFromMinus80) {
    const struct {
        float decibels;
        float gain;
    } cases[] = {
        {0.0f, 1.0f},
        {-6.0206f, 0.5f},
        {-20.0f, 0.1f},
        {-40.0f, 0.01f},
        {-79.9f, 1.0116e-4f},
        {-80.0f, 0.0f},
        {-200.0f, 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {6.0206f, 2.0f},
        {20.0f, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decibels);
        // The tolerance is a thousandth of the expected gain and shrinks with it: for an expected
        // gain of 0 it is 0 too, so the silent cases must give exactly zero.
        EXPECT_NEAR(engine::decibelsToGain(c.decibels), c.gain, c.gain * 1e-3f);
    }
}

// The setters work through a pointer to a const mixer, so the volumes of a shared mixer can
// change. Each test loads its own copy, and a volume set here does not carry over to another test.
TEST(AudioMixer, TheGameMixerExposesItsGroupVolumesAndGainsMultiplyDownTheTree) {
    const auto mixer = gameMixer();
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->parameterNames(),
              (std::vector<std::string>{"MasterVolume", "MusicVolume", "SFXVolume"}));
    const std::size_t music = *mixer->findGroup("Music");
    const std::size_t sfx = *mixer->findGroup("SFX");
    EXPECT_EQ(mixer->groups()[mixer->root()].name, "Master");
    EXPECT_FLOAT_EQ(mixer->groupGain(music), 1.0f);

    ASSERT_TRUE(mixer->setFloat("MasterVolume", -6.0206f));
    ASSERT_TRUE(mixer->setFloat("MusicVolume", -20.0f));
    // Master at -6.0206 dB is a gain of 0.5 and Music at -20 dB is 0.1, so the music comes out at
    // 0.5 * 0.1 = 0.05. SFX was not set and passes Master's 0.5 on unchanged.
    EXPECT_NEAR(mixer->groupGain(music), 0.05f, 1e-4f);
    EXPECT_NEAR(mixer->groupGain(sfx), 0.5f, 1e-4f);
    // A parameter reads back its own decibels, without what the parent group adds to them.
    EXPECT_FLOAT_EQ(*mixer->getFloat("MusicVolume"), -20.0f);

    // Silence anywhere up the tree silences everything below it.
    ASSERT_TRUE(mixer->setFloat("MasterVolume", -80.0f));
    EXPECT_EQ(mixer->groupGain(sfx), 0.0f);
    EXPECT_EQ(mixer->groupGain(music), 0.0f);
}

// Values out of range are clamped and still count as set, so setFloat answers true for 35 and
// keeps 20. An unknown name and NaN have nothing to clamp to: they answer false and are logged.
TEST(AudioMixer, ParametersAreKeptFromMinus80To20AndBadNamesOrValuesChangeNothing) {
    const auto mixer = gameMixer();
    ASSERT_TRUE(mixer);
    const struct {
        float set;
        float kept;
    } cases[] = {{-100.0f, -80.0f},
                 {35.0f, 20.0f},
                 {-12.5f, -12.5f},
                 {-std::numeric_limits<float>::infinity(), -80.0f}};
    for (const auto& c : cases) {
        ASSERT_TRUE(mixer->setFloat("SFXVolume", c.set));
        EXPECT_FLOAT_EQ(*mixer->getFloat("SFXVolume"), c.kept) << c.set;
    }

    engine::ScopedLogCapture log;
    EXPECT_FALSE(mixer->setFloat("sfxVolume", 0.0f));
    EXPECT_FALSE(mixer->setFloat("SFXVolume", std::numeric_limits<float>::quiet_NaN()));
    // The last case of the loop left -80 here, so this shows that the refused NaN did not
    // overwrite it.
    EXPECT_FLOAT_EQ(*mixer->getFloat("SFXVolume"), -80.0f);
    EXPECT_EQ(mixer->getFloat("sfxVolume"), std::nullopt);
    EXPECT_EQ(log.errors("audio mixer: no exposed parameter is named \"sfxVolume\" "
                         "(exposed: MasterVolume, MusicVolume, SFXVolume)"),
              1);
    EXPECT_EQ(log.errors("audio mixer: \"SFXVolume\" cannot be set to NaN decibels"), 1);
}

// Each text carries a single fault, and the reason must name the place, such as groups.M.volume. A
// volume of -90 is refused in a file, whereas setFloat would clamp it. The cycle beside the root
// needs a check of its own: M satisfies the rule of one root while A and B lead only to each
// other.
TEST(AudioMixer, BrokenMixerFilesAreRefusedNamingThePlace) {
    const struct {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"not an object", R"([1, 2])",
         "a mixer is a JSON object with \"groups\" and \"exposedParameters\""},
        {"unknown member", R"({"groups": {"M": {}}, "group": {}})",
         "group: unknown field (known: groups, exposedParameters)"},
        {"no groups", R"({"exposedParameters": {}})", "groups: expected an object of named groups"},
        {"unknown group member", R"({"groups": {"M": {"volume": 0, "mute": true}}})",
         "groups.M.mute: unknown field (known: parent, volume)"},
        {"volume not a number", R"({"groups": {"M": {"volume": "loud"}}})",
         "groups.M.volume: expected a number of decibels"},
        {"volume out of range", R"({"groups": {"M": {"volume": -90}}})",
         "groups.M.volume: -90 dB is outside -80 to 20 dB"},
        {"unknown parent", R"({"groups": {"Master": {}, "Music": {"parent": "Mastr"}}})",
         "groups.Music.parent: no group is named \"Mastr\""},
        {"two roots", R"({"groups": {"A": {}, "B": {}}})",
         "groups: \"A\" and \"B\" both have no parent"},
        {"a cycle without a root", R"({"groups": {"A": {"parent": "B"}, "B": {"parent": "A"}}})",
         "groups: every group has a parent"},
        {"a cycle beside the root",
         R"({"groups": {"M": {}, "A": {"parent": "B"}, "B": {"parent": "A"}}})",
         "groups.A.parent: the parents form a cycle"},
        {"parameter of no group", R"({"groups": {"M": {}}, "exposedParameters": {"V": "X"}})",
         "exposedParameters.V: no group is named \"X\""},
        {"a group exposed twice",
         R"({"groups": {"M": {}}, "exposedParameters": {"A": "M", "B": "M"}})",
         "exposedParameters.B: the group \"M\" is already exposed as \"A\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mixer = engine::AudioMixer::fromText(c.text);
        ASSERT_FALSE(mixer);
        EXPECT_NE(mixer.reason().find(c.message), std::string::npos) << mixer.reason();
    }
}

// The registry hides the mixer's type behind a load function that answers something false on
// failure and leaves the reason in `error`.
TEST(AudioMixer, IsAnAssetTypeReadFromJsonFiles) {
    const engine::AssetType* type = engine::findAssetType(typeid(engine::AudioMixer));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->name, "audio mixer");
    const auto folder = std::filesystem::temp_directory_path() / "stravo_mixer_test";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load opens the file.
    std::ofstream(folder / "broken.json") << "{\"groups\": ";
    std::string error;
    EXPECT_FALSE(type->load(folder / "broken.json", error));
    EXPECT_EQ(error, "it is not valid JSON");
    EXPECT_FALSE(type->load(folder / "missing.json", error));
    EXPECT_EQ(error, "\"" + (folder / "missing.json").string() + "\" does not exist");
    std::filesystem::remove_all(folder);
}

}  // namespace
