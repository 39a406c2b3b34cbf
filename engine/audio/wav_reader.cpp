// WAV files, read directly.
//
// A WAV file is a RIFF container: "RIFF", a size, "WAVE", then chunks of a four-letter id, a
// little-endian 32-bit size and that many bytes (padded to an even count). We need the
// "fmt " chunk (sample format, channels, rate) and the "data" chunk (the samples); other
// chunks (lists of tags, cue points) are skipped. Supported: integer PCM of 8 (unsigned),
// 16, 24 or 32 bits and 32-bit float, plain or in the extensible form, mono or stereo.
// Everything becomes 16-bit signed samples.
//
// The RIFF size in the header is not trusted (writers often leave it wrong); the chunk
// walk is bounded by the bytes really present, and a chunk that claims more than the file
// holds is reported as truncated. So the samples allocated are never more than the file's
// bytes can hold, and never more than the longest clip.
#include "engine/audio/sound_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool isId(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

std::string formatName(std::uint16_t format) {
    switch (format) {
        case 2:
            return "Microsoft ADPCM";
        case 6:
            return "A-law";
        case 7:
            return "mu-law";
        case 0x11:
            return "IMA ADPCM";
        case 0x55:
            return "MP3";
        default:
            return "format code " + std::to_string(format);
    }
}

struct Format {
    std::uint16_t code = 0;  // kFormatPcm or kFormatFloat once resolved
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Reads the "fmt " chunk.
Result<Format> readFormat(std::span<const std::uint8_t> chunk) {
    if (chunk.size() < 16) {
        return fail("the fmt chunk is truncated: it holds " + std::to_string(chunk.size()) +
                    " bytes, 16 are needed");
    }
    Format f;
    f.code = u16(&chunk[0]);
    f.channels = u16(&chunk[2]);
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(u32(&chunk[4]), 0x7fffffff));
    f.blockAlign = u16(&chunk[12]);
    f.bits = u16(&chunk[14]);
    if (f.code == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID at offset 24.
        if (chunk.size() < 26) {
            return fail(
                "the fmt chunk is truncated: the extensible form needs 26 bytes, it holds " +
                std::to_string(chunk.size()));
        }
        f.code = u16(&chunk[24]);
    }
    if (f.code != kFormatPcm && f.code != kFormatFloat) {
        return fail("its sample format is " + formatName(f.code) +
                    "; only PCM (8, 16, 24, 32 bits) and 32-bit float are supported");
    }
    const bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    if ((f.code == kFormatPcm && !pcmBits) || (f.code == kFormatFloat && f.bits != 32)) {
        return fail("its samples are " + std::to_string(f.bits) + "-bit " +
                    (f.code == kFormatPcm ? "PCM" : "float") +
                    "; PCM of 8, 16, 24 or 32 bits or 32-bit float is supported");
    }
    if (f.channels != 1 && f.channels != 2) {
        return fail("it has " + std::to_string(f.channels) +
                    " channels; only mono and stereo are supported");
    }
    if (f.sampleRate <= 0) {
        return fail("its sample rate is 0");
    }
    if (f.blockAlign != f.channels * f.bits / 8) {
        return fail("its block size is " + std::to_string(f.blockAlign) + " bytes, but " +
                    std::to_string(f.channels) + " channels of " + std::to_string(f.bits) +
                    " bits make " + std::to_string(f.channels * f.bits / 8));
    }
    return f;
}

std::int16_t toSample16(const std::uint8_t* p, const Format& f) {
    if (f.code == kFormatFloat) {
        float value = 0.0f;
        std::memcpy(&value, p, 4);  // little-endian IEEE, as on every machine we build for
        if (!std::isfinite(value)) {
            value = 0.0f;
        }
        return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    switch (f.bits) {
        case 8:
            return static_cast<std::int16_t>((p[0] - 128) * 256);
        case 16:
            return static_cast<std::int16_t>(u16(p));
        case 24:
            return static_cast<std::int16_t>(u16(p + 1));  // the upper 16 of 24 bits
        default:
            return static_cast<std::int16_t>(u16(p + 2));  // the upper 16 of 32 bits
    }
}

}  // namespace

Result<std::shared_ptr<const SoundClip>> decodeWav(std::span<const std::uint8_t> file) {
    if (file.size() < 12 || !isId(&file[0], "RIFF") || !isId(&file[8], "WAVE")) {
        return fail(file.size() >= 4 && isId(&file[0], "RIFF")
                        ? "it is a RIFF file but not a WAVE file"
                        : "it is not a WAV file (no RIFF/WAVE header)");
    }
    std::optional<Format> format;  // from the fmt chunk, once read
    std::span<const std::uint8_t> data;
    bool haveData = false;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::uint8_t* header = &file[at];
        const std::string id(reinterpret_cast<const char*>(header), 4);
        const std::uint64_t size = u32(header + 4);
        const std::size_t body = at + 8;
        const std::size_t available = file.size() - body;
        if (size > available) {
            return fail("the " + (id == "fmt " ? std::string("fmt") : "\"" + id + "\"") +
                        " chunk is truncated: it declares " + std::to_string(size) +
                        " bytes, the file holds " + std::to_string(available) +
                        " after its header");
        }
        const auto bodyBytes = file.subspan(body, static_cast<std::size_t>(size));
        if (id == "fmt ") {
            Result<Format> read = readFormat(bodyBytes);
            if (!read) {
                return read.failure();
            }
            format = *read;
        } else if (id == "data" && !haveData) {
            data = bodyBytes;
            haveData = true;
        }
        at = body + static_cast<std::size_t>(size) + (size & 1u);
    }
    if (!format) {
        return fail("it has no fmt chunk (the sample format)");
    }
    if (!haveData) {
        return fail("it has no data chunk (the samples)");
    }
    const auto block = static_cast<std::size_t>(format->blockAlign);
    if (data.size() % block != 0) {
        return fail("the data chunk ends inside a frame: " + std::to_string(data.size()) +
                    " bytes is not a whole number of " + std::to_string(block) + "-byte frames");
    }
    const std::size_t frames = data.size() / block;
    if (Status length = SoundClip::checkLength(frames, format->channels, format->sampleRate);
        !length) {
        return length.failure();
    }
    const std::size_t bytesPerSample = static_cast<std::size_t>(format->bits / 8);
    std::vector<std::int16_t> samples(frames * static_cast<std::size_t>(format->channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = toSample16(&data[i * bytesPerSample], *format);
    }
    return SoundClip::fromSamples(std::move(samples), format->channels, format->sampleRate);
}

}  // namespace engine
