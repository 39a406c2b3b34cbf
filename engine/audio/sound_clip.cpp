#include "engine/audio/sound_clip.h"

#include "engine/content/asset_types.h"
#include "engine/platform/files.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace engine {
namespace {

const bool registered = [] {
    registerAssetType<SoundClip>("sound clip", {".wav", ".ogg"}, &loadSoundClip);
    return true;
}();

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::shared_ptr<const SoundClip> SoundClip::fromSamples(std::vector<std::int16_t> samples,
                                                        int channels, int sampleRate,
                                                        std::string& error) {
    if (channels != 1 && channels != 2) {
        error =
            "it has " + std::to_string(channels) + " channels; only mono and stereo are supported";
        return nullptr;
    }
    if (sampleRate <= 0) {
        error = "its sample rate is " + std::to_string(sampleRate) + "; a positive rate is needed";
        return nullptr;
    }
    if (samples.empty()) {
        error = "it holds no samples";
        return nullptr;
    }
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        error = "its samples do not make whole frames of " + std::to_string(channels) + " channels";
        return nullptr;
    }
    return std::shared_ptr<const SoundClip>(
        new SoundClip(std::move(samples), channels, sampleRate));
}

std::shared_ptr<const SoundClip> loadSoundClip(const std::filesystem::path& file,
                                               std::string& error) {
    const std::string ending = lowerCase(file.extension().string());
    if (ending != ".wav" && ending != ".ogg") {
        error = "a sound clip must be a .wav or .ogg file, not \"" + ending + "\"";
        return nullptr;
    }
    const Result<std::string> read = readWholeFile(file, kSoundLimit);
    if (!read) {
        error = "the file cannot be read: " + read.reason();
        return nullptr;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()),
                                              read->size());
    return ending == ".wav" ? decodeWav(bytes, error) : decodeOgg(bytes, error);
}

}  // namespace engine
