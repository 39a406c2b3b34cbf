// Sound clips: decoded sounds held in memory, ready for any audio backend.
//
// A clip is 16-bit signed samples, interleaved when stereo, at the rate of its file. Clips
// load from WAV (PCM of 8, 16, 24 or 32 bits, or 32-bit float, read here directly) and OGG
// Vorbis (through stb_vorbis), mono or stereo. Every clip is decoded whole at load: our
// sounds are short and the music loop is a few seconds, so nothing streams.
//
// A file that cannot be decoded gives no clip and an error that names what is wrong in it
// ("the data chunk is truncated: ..."); the asset loader adds the file's path. Nothing
// half-decoded is ever handed out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class SoundClip {
public:
    // The longest clip a file may decode to; longer ones are refused, so a hostile header
    // cannot ask for gigabytes.
    static constexpr double kMaxSeconds = 600.0;

    // A clip of `samples` (interleaved when stereo). Answers none, with `error` set, when the
    // channel count is not 1 or 2, the rate is not positive, or the samples are not whole
    // frames or none at all.
    static std::shared_ptr<const SoundClip> fromSamples(std::vector<std::int16_t> samples,
                                                        int channels, int sampleRate,
                                                        std::string& error);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Seconds the clip lasts at pitch 1.
    double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    SoundClip(std::vector<std::int16_t> samples, int channels, int sampleRate)
        : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {}

    std::vector<std::int16_t> samples_;
    int channels_;
    int sampleRate_;
};

// Decoders of whole files held in memory. On failure: none, and `error` says what is wrong.
std::shared_ptr<const SoundClip> decodeWav(std::span<const std::uint8_t> file, std::string& error);
std::shared_ptr<const SoundClip> decodeOgg(std::span<const std::uint8_t> file, std::string& error);

// Reads a .wav or .ogg file (chosen by its ending, in any letter case). This is the loader
// registered for the asset type "sound clip".
std::shared_ptr<const SoundClip> loadSoundClip(const std::filesystem::path& file,
                                               std::string& error);

}  // namespace engine
