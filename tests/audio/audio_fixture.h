// Helpers shared by the audio suites: clips of a given length and the game's mixer.
#pragma once

#include "engine/audio/audio_mixer.h"
#include "engine/audio/sound_clip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace testing_support {

// A clip of `seconds` of silence at 8 kHz (so lengths are exact in binary).
inline std::shared_ptr<const engine::SoundClip> clipOf(double seconds) {
    auto clip = engine::SoundClip::fromSamples(
        std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 8000), 0), 1, 8000);
    EXPECT_TRUE(clip) << clip.reason();
    return clip.valueOr(nullptr);
}

// A file of content/ (through STRAVO_CONTENT_DIR).
inline std::filesystem::path contentFile(const std::string& path) {
    const char* content = std::getenv("STRAVO_CONTENT_DIR");
    return std::filesystem::path(content ? content : "content") / path;
}

// Points OpenAL Soft at its wave-file writer (`conf` names the writer's settings) before
// anything in the program touches OpenAL, so a runtime with a window plays through a real
// device path and no test reaches real speakers. Answers true, for a static to hold.
inline bool useWaveWriter(const char* conf) {
    setenv("ALSOFT_CONF", conf, 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return true;
}

// A fresh copy of content/audio/mixer.json, its volumes as the file gives them.
inline std::shared_ptr<const engine::AudioMixer> gameMixer() {
    auto mixer = engine::AudioMixer::load(contentFile("audio/mixer.json"));
    EXPECT_TRUE(mixer) << mixer.reason();
    return mixer.valueOr(nullptr);
}

}  // namespace testing_support
