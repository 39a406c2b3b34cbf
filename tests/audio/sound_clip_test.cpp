// Decoding sound files: every WAV sample format we read, OGG through stb_vorbis, and the
// errors broken files give.
#include "engine/audio/sound_clip.h"
#include "engine/content/asset_types.h"
#include "tests/audio/audio_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putId(Bytes& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

struct WavSpec {
    unsigned format = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    Bytes data;
    bool extensible = false;
    Bytes chunkBeforeFmt;  // a whole extra chunk (id, size, body) placed first
};

Bytes fmtBody(const WavSpec& s) {
    Bytes body;
    put16(body, s.extensible ? 0xFFFE : s.format);
    put16(body, s.channels);
    put32(body, s.rate);
    put32(body, s.rate * s.channels * s.bits / 8);
    put16(body, s.channels * s.bits / 8);
    put16(body, s.bits);
    if (s.extensible) {
        put16(body, 22);        // extension size
        put16(body, s.bits);    // valid bits
        put32(body, 0);         // channel mask
        put16(body, s.format);  // sub-format GUID, first two bytes
        body.insert(body.end(), 14, 0);
    }
    return body;
}

Bytes wavFile(const WavSpec& s) {
    Bytes out;
    putId(out, "RIFF");
    put32(out, 0);  // fixed below
    putId(out, "WAVE");
    out.insert(out.end(), s.chunkBeforeFmt.begin(), s.chunkBeforeFmt.end());
    const Bytes fmt = fmtBody(s);
    putId(out, "fmt ");
    put32(out, static_cast<std::uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    putId(out, "data");
    put32(out, static_cast<std::uint32_t>(s.data.size()));
    out.insert(out.end(), s.data.begin(), s.data.end());
    if (s.data.size() % 2) {
        out.push_back(0);
    }
    const auto riff = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(&out[4], &riff, 4);
    return out;
}

// A broken file, and the part of the error it must give.
struct Refusal {
    const char* name;
    Bytes file;
    const char* message;
};

using Decoder = std::shared_ptr<const engine::SoundClip> (*)(std::span<const std::uint8_t>,
                                                             std::string&);

void expectRefused(Decoder decode, std::span<const Refusal> cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decode(c.file, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

Bytes floats(std::initializer_list<float> values) {
    Bytes out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

TEST(WavDecoding, EverySampleFormatBecomesTheSame16BitSamples) {
    // Full scale negative, zero, half scale positive, in each format.
    const struct {
        const char* name;
        WavSpec spec;
        std::vector<std::int16_t> expected;
    } cases[] = {
        {"8-bit unsigned", {1, 1, 8000, 8, {0x00, 0x80, 0xC0}}, {-32768, 0, 16384}},
        {"16-bit", {1, 1, 8000, 16, {0x00, 0x80, 0x00, 0x00, 0x00, 0x40}}, {-32768, 0, 16384}},
        {"24-bit", {1, 1, 8000, 24, {0, 0x00, 0x80, 0, 0, 0, 0, 0x00, 0x40}}, {-32768, 0, 16384}},
        {"32-bit",
         {1, 1, 8000, 32, {0, 0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0x00, 0x40}},
         {-32768, 0, 16384}},
        {"32-bit float, clipped beyond 1",
         {3, 1, 8000, 32, floats({-2.0f, 0.0f, 0.5f})},
         {-32767, 0, 16384}},
        {"extensible 16-bit",
         {1, 1, 8000, 16, {0x00, 0x80, 0x00, 0x00, 0x00, 0x40}, true},
         {-32768, 0, 16384}},
        {"stereo 16-bit",
         {1, 2, 8000, 16, {0x00, 0x80, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00}},
         {-32768, 16384, 0, 0}},
        {"a chunk before fmt is skipped",
         {1, 1, 8000, 16, {0x00, 0x40}, false, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0}},
         {16384}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto clip = engine::decodeWav(wavFile(c.spec), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->samples(), c.expected);
        EXPECT_EQ(clip->channels(), static_cast<int>(c.spec.channels));
        EXPECT_EQ(clip->sampleRate(), 8000);
        EXPECT_DOUBLE_EQ(clip->length(),
                         static_cast<double>(c.expected.size()) / c.spec.channels / 8000.0);
    }
}

TEST(WavDecoding, BrokenFilesAreRefusedWithWhatIsWrong) {
    const Bytes samples{1, 0, 2, 0, 3, 0, 4, 0};
    const Bytes whole = wavFile({.data = samples});
    const std::size_t dataSizeAt = whole.size() - 8 - 4;  // the data chunk's size field
    const Refusal cases[] = {
        {"empty", {}, "it is not a WAV file (no RIFF/WAVE header)"},
        {"another kind of file",
         {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0},
         "it is not a WAV file"},
        {"RIFF but not WAVE",
         {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
         "it is a RIFF file but not a WAVE file"},
        {"cut inside the samples", Bytes(whole.begin(), whole.end() - 3),
         "the \"data\" chunk is truncated: it declares 8 bytes, the file holds 5 after its header"},
        {"cut inside the fmt chunk", Bytes(whole.begin(), whole.begin() + 30),
         "the fmt chunk is truncated: it declares 16 bytes, the file holds 10 after its header"},
        {"no data chunk", Bytes(whole.begin(), whole.begin() + 36),
         "it has no data chunk (the samples)"},
        {"ADPCM", wavFile({.format = 2, .data = samples}),
         "its sample format is Microsoft ADPCM; only PCM (8, 16, 24, 32 bits) and 32-bit float are "
         "supported"},
        {"12-bit PCM", wavFile({.bits = 12, .data = samples}),
         "its samples are 12-bit PCM; PCM of 8, 16, 24 or 32 bits or 32-bit float is supported"},
        {"64-bit float", wavFile({.format = 3, .bits = 64, .data = samples}),
         "its samples are 64-bit float"},
        {"six channels", wavFile({.channels = 6, .data = Bytes(12, 0)}),
         "it has 6 channels; only mono and stereo are supported"},
        {"no channels", wavFile({.channels = 0, .data = samples}), "it has 0 channels"},
        {"rate 0", wavFile({.rate = 0, .data = samples}), "its sample rate is 0"},
        {"half a stereo frame", wavFile({.channels = 2, .data = Bytes(6, 0)}),
         "the data chunk ends inside a frame: 6 bytes is not a whole number of 4-byte frames"},
        {"no samples", wavFile({}), "it holds no samples"},
        {"a size far beyond the file",
         [&] {
             Bytes b = whole;
             b[dataSizeAt + 3] = 0xff;
             return b;
         }(),
         "the \"data\" chunk is truncated"},
    };
    expectRefused(&engine::decodeWav, cases);
}

TEST(WavDecoding, AnOverlongClipIsRefusedBeforeItsSamplesAreRead) {
    // One byte per second at 1 Hz: eleven minutes in 660 bytes.
    std::string error;
    EXPECT_FALSE(engine::decodeWav(wavFile({1, 1, 1, 8, Bytes(660, 0x80)}), error));
    EXPECT_EQ(error, "it lasts longer than the 600 seconds a clip may hold");
}

// The committed music is our one OGG file; the broken variants are cut from it.
Bytes musicFile() {
    std::ifstream in(testing_support::contentFile("sounds/music.ogg"), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(OggDecoding, TheMusicDecodesAndBrokenCopiesOfItAreRefused) {
    const Bytes music = musicFile();
    ASSERT_GT(music.size(), 4096u) << "content/sounds/music.ogg is missing";
    std::string error;
    const auto clip = engine::decodeOgg(music, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_GT(clip->length(), 8.0);

    Bytes corruptSetup = music;
    // The first page (the identification header) is 58 bytes; garble what follows it.
    for (std::size_t i = 80; i < 400; ++i) {
        corruptSetup[i] ^= 0x5a;
    }
    const Refusal cases[] = {
        {"empty", {}, "it is not an OGG file (no \"OggS\" page at its start)"},
        {"a WAV file", wavFile({1, 1, 8000, 16, {0, 0}}), "it is not an OGG file"},
        {"only the first page", Bytes(music.begin(), music.begin() + 58),
         "it cannot be decoded as OGG Vorbis"},
        {"cut in the middle",
         Bytes(music.begin(), music.begin() + static_cast<long>(music.size() / 2)),
         "the stream is truncated: its last complete page does not end the stream"},
        {"missing its last byte", Bytes(music.begin(), music.end() - 1), "the stream is truncated"},
        {"a garbled setup header", corruptSetup, "it cannot be decoded as OGG Vorbis"},
    };
    expectRefused(&engine::decodeOgg, cases);
}

TEST(SoundClipAsset, TheLoaderIsRegisteredAndChoosesTheDecoderByEnding) {
    const engine::AssetType* type = engine::findAssetType(typeid(engine::SoundClip));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->name, "sound clip");
    EXPECT_EQ(type->extensions, (std::vector<std::string>{".wav", ".ogg"}));

    const auto folder = std::filesystem::temp_directory_path() / "stravo_sound_clip_test";
    std::filesystem::create_directories(folder);
    const Bytes wav = wavFile({1, 1, 8000, 16, {0, 0, 0, 0}});
    std::ofstream(folder / "TONE.WAV", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(folder / "tone.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::string error;
    const auto loaded =
        std::static_pointer_cast<const engine::SoundClip>(type->load(folder / "TONE.WAV", error));
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->frameCount(), 2u);
    const struct {
        const char* file;
        const char* message;
    } failures[] = {
        {"tone.ogg", "it is not an OGG file (no \"OggS\" page at its start)"},
        {"missing.wav", "the file cannot be read"},
        {"tone.mp3", "a sound clip must be a .wav or .ogg file, not \".mp3\""},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.file);
        std::string message;
        EXPECT_FALSE(engine::loadSoundClip(folder / f.file, message));
        EXPECT_NE(message.find(f.message), std::string::npos) << message;
    }
    std::filesystem::remove_all(folder);
}

double decibelsOf(double level) {
    return 20.0 * std::log10(level / 32768.0);
}

// The sounds the game ships, as tools/make_sounds.py makes them: they decode, last as long
// as their use needs, are neither silent nor clipped, and start and end without a click.
TEST(GameSounds, EveryShippedSoundDecodesWithItsLengthAndAnEvenLevel) {
    const struct {
        const char* file;
        double minSeconds, maxSeconds;
    } sounds[] = {
        {"sounds/shot.wav", 0.2, 0.5},  {"sounds/click.wav", 0.02, 0.1},
        {"sounds/death.wav", 0.4, 1.0}, {"sounds/win.wav", 1.0, 2.5},
        {"sounds/lose.wav", 1.0, 2.5},  {"sounds/reward.wav", 0.8, 2.0},
        {"sounds/spin.wav", 2.0, 5.5},  {"sounds/music.ogg", 16.0, 16.0},
    };
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.file);
        std::string error;
        const auto clip = engine::loadSoundClip(testing_support::contentFile(s.file), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_GE(clip->length(), s.minSeconds);
        EXPECT_LE(clip->length(), s.maxSeconds);
        const auto& samples = clip->samples();
        double peak = 0.0, energy = 0.0;
        for (const std::int16_t x : samples) {
            peak = std::max(peak, std::abs(static_cast<double>(x)));
            energy += static_cast<double>(x) * x;
        }
        EXPECT_LT(decibelsOf(peak), -0.5) << "clipped";
        const double rms = decibelsOf(std::sqrt(energy / static_cast<double>(samples.size())));
        EXPECT_GT(rms, -25.0);
        EXPECT_LT(rms, -10.0);
        if (std::string(s.file).ends_with(".ogg")) {
            // A loop: its end runs into its start like any two neighbouring samples.
            EXPECT_LT(std::abs(samples.back() - samples.front()), 2000);
        } else {
            EXPECT_EQ(samples.front(), 0);
            EXPECT_LT(std::abs(samples.back()), 64);
        }
    }
}

}  // namespace
