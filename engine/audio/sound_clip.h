// Sound clips: decoded sounds held in memory, ready for any audio backend.
//
// A clip is 16-bit signed samples, interleaved when stereo, at the rate of its file. Clips
// load from WAV (PCM of 8, 16, 24 or 32 bits, or 32-bit float, read here directly) and OGG
// Vorbis (through libvorbisfile, reading from memory), mono or stereo. Every clip is decoded
// whole at load: our sounds are short and the music loop is a few seconds, so nothing
// streams.
//
// A file that cannot be decoded gives no clip and a reason that names what is wrong in it
// ("the data chunk is truncated: ..."); the asset loader adds the file's path. Nothing
// half-decoded is ever handed out. What a header declares (a WAV data size, an OGG stream's
// length) is checked against what the file can hold and against the longest clip before
// anything is allocated for it, so a hostile header cannot ask for gigabytes.
#pragma once

#include "engine/log/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class SoundClip {
public:
    // The longest clip: 10 minutes at its own rate, and never more than 57 600 000 samples
    // (10 minutes of 48 kHz stereo, 110 MiB), whatever rate a file claims.
    static constexpr double kMaxSeconds = 600.0;
    static constexpr std::uint64_t kMaxSamples = 600ull * 48000ull * 2ull;

    // Whether `frames` frames of `channels` channels at `sampleRate` fit in one clip; the
    // reason says which bound they pass when they do not. Decoders ask before allocating.
    static Status checkLength(std::uint64_t frames, int channels, int sampleRate);

    // A clip of `samples` (interleaved when stereo). Refused when the channel count is not 1
    // or 2, the rate is not positive, the samples are not whole frames or none at all, or
    // they are longer than the longest clip.
    static Result<std::shared_ptr<const SoundClip>> fromSamples(std::vector<std::int16_t> samples,
                                                                int channels, int sampleRate);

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

// Decoders of whole files held in memory; the reason of a failure says what is wrong.
Result<std::shared_ptr<const SoundClip>> decodeWav(std::span<const std::uint8_t> file);
Result<std::shared_ptr<const SoundClip>> decodeOgg(std::span<const std::uint8_t> file);

// Reads a .wav or .ogg file (chosen by its ending, in any letter case). This is the loader
// registered for the asset type "sound clip".
Result<std::shared_ptr<const SoundClip>> loadSoundClip(const std::filesystem::path& file);

}  // namespace engine
