/*
 * Registers the sound clip loader and holds the checks each clip must pass. `loadSoundClip` reads
 * the file whole and picks a decoder by its ending; `fromSamples` is the one way to build a clip,
 * so its rules hold for every `SoundClip`.
 */
#include "engine/audio/sound_clip.h"

#include "engine/audio/result_loader.h"
#include "engine/platform/files.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string>

namespace engine {
namespace {

// Runs during static initialization, so linking this file in is enough to register the type.
const bool registered = [] {
    registerResultLoader<SoundClip>("sound clip", {".wav", ".ogg"}, &loadSoundClip);
    return true;
}();

std::string lowerCase(std::string text) {
    // The parameter is unsigned because `std::tolower` is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// Both channels and rate must be positive, since both are divisors here.
Status SoundClip::checkLength(std::uint64_t frames, int channels, int sampleRate) {
    if (static_cast<double>(frames) / sampleRate > kMaxSeconds) {
        return fail("it lasts longer than the " + std::to_string(static_cast<int>(kMaxSeconds)) +
                    " seconds a clip may hold");
    }
    // Dividing the limit avoids overflow in frames times channels. Stereo may have 28 800 000
    // frames: 600 seconds at 48 kHz, but only 150 at 192 kHz, where this bound is met first.
    if (frames > kMaxSamples / static_cast<std::uint64_t>(channels)) {
        return fail("it holds " + std::to_string(frames) + " frames of " +
                    std::to_string(channels) + " channels, more than the " +
                    std::to_string(kMaxSamples) + " samples a clip may hold");
    }
    return {};
}

Result<std::shared_ptr<const SoundClip>> SoundClip::fromSamples(std::vector<std::int16_t> samples,
                                                                int channels, int sampleRate) {
    // Channels and rate are checked before anything divides by them.
    if (channels != 1 && channels != 2) {
        return fail("it has " + std::to_string(channels) +
                    " channels; only mono and stereo are supported");
    }
    if (sampleRate <= 0) {
        return fail("its sample rate is " + std::to_string(sampleRate) +
                    "; a positive rate is needed");
    }
    if (samples.empty()) {
        return fail("it holds no samples");
    }
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        return fail("its samples do not make whole frames of " + std::to_string(channels) +
                    " channels");
    }
    if (Status length =
            checkLength(samples.size() / static_cast<std::size_t>(channels), channels, sampleRate);
        !length) {
        return length.failure();
    }
    return std::shared_ptr<const SoundClip>(
        new SoundClip(std::move(samples), channels, sampleRate));
}

Result<std::shared_ptr<const SoundClip>> loadSoundClip(const std::filesystem::path& file) {
    const std::string ending = lowerCase(file.extension().string());
    if (ending != ".wav" && ending != ".ogg") {
        return fail("a sound clip must be a .wav or .ogg file, not \"" + ending + "\"");
    }
    const Result<std::string> read = readWholeFile(file, kSoundLimit);
    if (!read) {
        return fail("the file cannot be read: " + read.reason());
    }
    // Only a view: `read` owns the bytes and has to outlive the decoding.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()),
                                              read->size());
    // The check above left two endings, so anything but .wav is OGG here.
    return ending == ".wav" ? decodeWav(bytes) : decodeOgg(bytes);
}

}  // namespace engine
