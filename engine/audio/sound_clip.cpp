#include "engine/audio/sound_clip.h"

#include "engine/content/asset_types.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace engine {
namespace {

// A sound file larger than this is refused before it is read: ten minutes of 48 kHz stereo
// 32-bit float WAV fit well inside.
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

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
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code) {
        error = "the file cannot be read (" + code.message() + ")";
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        error = "the file is too large for a sound clip (" + std::to_string(size / (1024 * 1024)) +
                " MiB; at most " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB)";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "the file cannot be read";
        return nullptr;
    }
    return ending == ".wav" ? decodeWav(bytes, error) : decodeOgg(bytes, error);
}

}  // namespace engine
