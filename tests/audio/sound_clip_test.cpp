// Decoding sound files: every WAV sample format we read, OGG through libvorbisfile, and the
// reasons broken, damaged and lying files give.
#include "engine/audio/sound_clip.h"
#include "engine/content/asset_types.h"
#include "tests/audio/audio_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The low byte goes first, as RIFF wants it, and the casts drop what lies above: 0x4000 becomes 00
// 40.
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

// The defaults describe plain mono 16-bit PCM at 8 kHz, so a case can name only what it changes.
// Other cases fill the fields by position, so their order must stay as it is. Format 1 is PCM, 2
// Microsoft ADPCM and 3 float.
struct WavSpec {
    unsigned format = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    Bytes data;
    bool extensible = false;
    Bytes chunkBeforeFmt;  // a whole extra chunk (id, size, body) placed first
};

// The body is 16 bytes, or 40 for the extensible form. The values are written as given, even
// impossible ones such as 0 channels, since the tests of broken files rely on that.
Bytes fmtBody(const WavSpec& s) {
    Bytes body;
    put16(body, s.extensible ? 0xFFFE : s.format);
    put16(body, s.channels);
    put32(body, s.rate);
    // Bytes per second: stereo 16-bit at 8000 Hz gives 8000 * 2 * 16 / 8 = 32000. Multiplying
    // before dividing keeps a 12-bit spec from being rounded down first.
    put32(body, s.rate * s.channels * s.bits / 8);
    put16(body, s.channels * s.bits / 8);
    put16(body, s.bits);
    if (s.extensible) {
        put16(body, 22);        // extension size
        put16(body, s.bits);    // valid bits
        put32(body, 0);         // channel mask
        put16(body, s.format);  // sub-format GUID, first two bytes
        // The rest of the GUID is left at zero, so the decoder has to accept the format from those
        // first two bytes.
        body.insert(body.end(), 14, 0);
    }
    return body;
}

// With a plain fmt chunk the headers take 44 bytes: 12 for RIFF and WAVE, 8 + 16 for fmt, 8 for
// the data header. The tests below cut and patch files at offsets that follow from this layout.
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
    // RIFF chunks start at even offsets, so odd data gets a padding byte that the declared size
    // does not count: three 8-bit samples declare 3 and take up 4.
    if (s.data.size() % 2) {
        out.push_back(0);
    }
    const auto riff = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(&out[4], &riff, 4);
    return out;
}

// A broken file, and the part of the reason it must give.
struct Refusal {
    const char* name;
    Bytes file;
    std::string message;
};

using Decoder =
    engine::Result<std::shared_ptr<const engine::SoundClip>> (*)(std::span<const std::uint8_t>);

// ASSERT_FALSE returns from the function it stands in, which must therefore return void. Here it
// leaves the helper and not the test: the remaining cases are skipped, but the caller runs on.
void expectRefused(Decoder decode, std::span<const Refusal> cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = decode(c.file);
        ASSERT_FALSE(clip);
        EXPECT_NE(clip.reason().find(c.message), std::string::npos) << clip.reason();
    }
}

Bytes floats(std::initializer_list<float> values) {
    Bytes out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// In 8-bit files silence is 0x80, so 0xC0 is 64 above it and 64 * 256 = 16384. In the 24- and
// 32-bit cases the top two bytes carry the value. Floats are scaled by 32767 after clipping, so -2
// becomes -1 and then -32767, not -32768, while 0.5 gives 16383.5, rounded to 16384.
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
        const auto decoded = engine::decodeWav(wavFile(c.spec));
        ASSERT_TRUE(decoded) << decoded.reason();
        const auto& clip = *decoded;
        EXPECT_EQ(clip->samples(), c.expected);
        EXPECT_EQ(clip->channels(), static_cast<int>(c.spec.channels));
        EXPECT_EQ(clip->sampleRate(), 8000);
        // Samples of both channels are stored interleaved and counted together, so the length
        // divides by the channels: 4 stereo samples are 2 frames, or 0.25 ms.
        EXPECT_DOUBLE_EQ(clip->length(),
                         static_cast<double>(c.expected.size()) / c.spec.channels / 8000.0);
    }
}

TEST(WavDecoding, BrokenFilesAreRefusedWithWhatIsWrong) {
    const Bytes samples{1, 0, 2, 0, 3, 0, 4, 0};
    // `whole` is 52 bytes long. Cutting 3 off the end leaves 5 of the 8 sample bytes; keeping 30
    // leaves 10 bytes after the fmt header, which ends at 20; keeping 36 stops right where the
    // data chunk would begin.
    const Bytes whole = wavFile({.data = samples});
    const std::size_t dataSizeAt = whole.size() - 8 - 4;  // the data chunk's size field
    // The data sizes let only the named fault show: six channels get 12 bytes, one whole 16-bit
    // frame, so the channel count is what is refused, while 6 bytes in stereo are one and a half
    // frames.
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
    const auto clip = engine::decodeWav(wavFile({1, 1, 1, 8, Bytes(660, 0x80)}));
    ASSERT_FALSE(clip);
    EXPECT_EQ(clip.reason(), "it lasts longer than the 600 seconds a clip may hold");
}

// Two limits apply: 600 s, and 57600000 samples, which is 600 * 48000 * 2. At 96 kHz 28800000
// stereo frames last only 300 s but reach the second limit exactly, so one more is refused by the
// count. With UINT64_MAX frames, frames times channels does not fit 64 bits, so the refusal must
// not depend on that product.
TEST(SoundClipLength, AClipHoldsTenMinutesAndNoMoreSamplesThanTenMinutesOf48kHzStereo) {
    const struct {
        const char* name;
        std::uint64_t frames;
        int channels, rate;
        const char* reason;  // "" when it fits
    } cases[] = {
        {"ten minutes", 600 * 8000, 1, 8000, ""},
        {"a frame more", 600 * 8000 + 1, 1, 8000,
         "it lasts longer than the 600 seconds a clip may hold"},
        {"every sample a clip holds", 28800000, 2, 96000, ""},
        {"a frame more at a rate that keeps it short", 28800001, 2, 96000,
         "it holds 28800001 frames of 2 channels, more than the 57600000 samples a clip may "
         "hold"},
        {"the largest count there is", UINT64_MAX, 2, 1,
         "it lasts longer than the 600 seconds a clip may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::SoundClip::checkLength(c.frames, c.channels, c.rate).reason(), c.reason);
    }
}

// The committed music is our one OGG file; the broken variants are cut from it.
Bytes musicFile() {
    // A missing file gives no bytes and no error here, so the tests check the size or the page
    // count before they index into the result.
    std::ifstream in(testing_support::contentFile("sounds/music.ogg"), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(OggDecoding, TheMusicDecodesAndBrokenCopiesOfItAreRefused) {
    const Bytes music = musicFile();
    ASSERT_GT(music.size(), 4096u) << "content/sounds/music.ogg is missing";
    const auto clip = engine::decodeOgg(music);
    ASSERT_TRUE(clip) << clip.reason();
    EXPECT_GT((*clip)->length(), 8.0);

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

// The OGG page checksum (CRC-32 of polynomial 0x04c11db7, not reflected, over the page with
// its checksum field zeroed), written here apart from libogg so a test can forge pages that
// pass it.
std::uint32_t oggChecksum(std::span<const std::uint8_t> page) {
    std::uint32_t crc = 0;
    for (const std::uint8_t byte : page) {
        // Bytes enter at the top of the register, highest bit first, and each step shifts left;
        // when the bit shifted out is 1, the polynomial is subtracted by XOR.
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
    }
    return crc;
}

// `at` is the offset of the page's first byte in the file, and `size` takes in its header, its
// segment table and its body.
struct Page {
    std::size_t at, size;
};
// The pages of a whole OGG file, in order.
std::vector<Page> pagesOf(const Bytes& file) {
    // The walk goes by the sizes alone and does not look for the capture pattern, so it fits
    // intact files, not the damaged copies made from them.
    std::vector<Page> pages;
    for (std::size_t at = 0; at + 27 <= file.size();) {
        const std::size_t segments = file[at + 26];
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            // Each table entry is the length of one segment, 0 to 255: two entries of 255 and 10
            // make a page of 27 + 2 + 265 = 294 bytes.
            size += file[at + 27 + i];
        }
        pages.push_back({at, size});
        at += size;
    }
    return pages;
}

// `file` with its last page's granule position (the stream's declared length) replaced and
// its flags byte and-ed with `keepFlags`, its checksum made right again.
Bytes withLastPage(Bytes file, std::uint64_t granule, std::uint8_t keepFlags = 0xff) {
    const Page last = pagesOf(file).back();
    std::uint8_t* page = &file[last.at];
    // Byte 5 holds the flags; 0x04 marks the end of the stream, and and-ing with ~0x04 clears that
    // one alone. The default 0xff keeps them all.
    page[5] &= keepFlags;
    for (int i = 0; i < 8; ++i) {
        page[6 + i] = static_cast<std::uint8_t>(granule >> (8 * i));
    }
    // The order matters: the checksum covers the flags and the granule position, so it is computed
    // after both are in place, with its own field cleared first.
    std::memset(page + 22, 0, 4);
    const std::uint32_t crc = oggChecksum({page, last.size});
    for (int i = 0; i < 4; ++i) {
        page[22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    return file;
}

// The last page's granule position, as the music's encoder wrote it.
std::uint64_t lastGranuleOf(const Bytes& file) {
    std::uint64_t granule = 0;
    const Page last = pagesOf(file).back();
    for (int i = 7; i >= 0; --i) {
        granule = (granule << 8) | file[last.at + 6 + static_cast<std::size_t>(i)];
    }
    return granule;
}

Bytes withU32(Bytes file, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return file;
}

TEST(DeclaredSizes, AHeaderThatDeclaresMoreThanTheFileHoldsIsRefusedBeforeDecoding) {
    const Bytes samples{1, 0, 2, 0, 3, 0, 4, 0};
    const Bytes wav = wavFile({.data = samples});
    const std::size_t fmtSizeAt = 16;
    const std::size_t dataSizeAt = wav.size() - samples.size() - 4;
    const Bytes music = musicFile();
    ASSERT_GT(music.size(), 4096u) << "content/sounds/music.ogg is missing";
    // A control for the forged files below: the same rewriting with unchanged values must decode,
    // or their refusals might come from a wrong checksum and not from the length.
    ASSERT_TRUE(engine::decodeOgg(withLastPage(music, lastGranuleOf(music))))
        << "a page rewritten as it was still decodes";
    const std::string beyondMusic =
        " samples, more than its " + std::to_string(music.size()) + " bytes can hold";
    // 2^40 and INT64_MAX claim more samples than the music's bytes can hold. 22050 * 601 is 601 s
    // at the music's rate: it gets past that check and fails on the clip limit, by one second. In
    // the WAV file the fmt header ends at byte 20 of 52, which is why 32 bytes are left.
    const struct {
        const char* name;
        Decoder decode;
        Bytes file;
        std::string message;
    } cases[] = {
        {"WAV: samples a byte longer than the file", &engine::decodeWav,
         withU32(wav, dataSizeAt, 9),
         "the \"data\" chunk is truncated: it declares 9 bytes, the file holds 8 after its header"},
        {"WAV: the largest sample size", &engine::decodeWav, withU32(wav, dataSizeAt, 0xffffffff),
         "the \"data\" chunk is truncated: it declares 4294967295 bytes, the file holds 8"},
        {"WAV: a format beyond the file", &engine::decodeWav, withU32(wav, fmtSizeAt, 0x7fffffff),
         "the fmt chunk is truncated: it declares 2147483647 bytes, the file holds 32"},
        {"WAV: a chunk before the format beyond the file", &engine::decodeWav,
         wavFile({.data = samples, .chunkBeforeFmt = {'L', 'I', 'S', 'T', 0xff, 0xff, 0, 0}}),
         "the \"LIST\" chunk is truncated: it declares 65535 bytes"},
        {"OGG: a length far beyond the file", &engine::decodeOgg,
         withLastPage(music, std::uint64_t{1} << 40), "it declares 1099511627776" + beyondMusic},
        {"OGG: the largest length a page can declare", &engine::decodeOgg,
         withLastPage(music, INT64_MAX), beyondMusic},
        {"OGG: a length the file could hold, longer than a clip", &engine::decodeOgg,
         withLastPage(music, 22050u * 601u),
         "it lasts longer than the 600 seconds a clip may hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = c.decode(c.file);
        ASSERT_FALSE(clip);
        EXPECT_NE(clip.reason().find(c.message), std::string::npos) << clip.reason();
    }
}

// at() throws for an offset outside the file, so a wrong offset cannot pass unnoticed; 0xff
// inverts all eight bits and so always changes the byte.
Bytes flipped(Bytes file, std::size_t at) {
    file.at(at) ^= 0xff;
    return file;
}

TEST(OggDecoding, DamagedCopiesOfTheMusicGiveAReasonNotACrash) {
    const Bytes music = musicFile();
    const std::vector<Page> pages = pagesOf(music);
    ASSERT_GT(pages.size(), 12u) << "content/sounds/music.ogg is missing";
    const Page middle = pages[pages.size() / 2];
    Bytes brokenCapture = music;
    brokenCapture[middle.at] = 'X';
    Bytes dropped = music;
    // Page numbers count from 0 in file order, so with n pages the gap at n / 2 brings page n / 2
    // + 1 to the place where n / 2 is due, at the same byte offset.
    dropped.erase(dropped.begin() + static_cast<long>(middle.at),
                  dropped.begin() + static_cast<long>(middle.at + middle.size));
    Bytes secondHalfZeroed = music;
    std::fill(secondHalfZeroed.begin() + static_cast<long>(music.size() / 2),
              secondHalfZeroed.end(), 0);
    // The wording depends on where the damage falls: in the headers the decoder cannot start, and
    // the reason is general; after them the reason gives the byte at which the damaged page
    // begins, not the byte that was changed. A stream cut between pages has only whole pages, so
    // the missing end flag gives it away.
    const Refusal cases[] = {
        {"a byte flipped in the identification header", flipped(music, 40),
         "it cannot be decoded as OGG Vorbis"},
        {"a byte flipped in the setup header", flipped(music, pages[1].at + pages[1].size - 100),
         "it cannot be decoded as OGG Vorbis"},
        {"a byte flipped in the middle of the music", flipped(music, middle.at + middle.size / 2),
         "the stream is damaged at byte " + std::to_string(middle.at) +
             ": the page there fails its checksum"},
        {"a byte flipped in the first page of music", flipped(music, pages[2].at + 100),
         "the stream is damaged at byte " + std::to_string(pages[2].at) +
             ": the page there fails its checksum"},
        {"a page whose capture pattern is broken", brokenCapture,
         "the stream is damaged at byte " + std::to_string(middle.at) +
             ": no OGG page starts there"},
        {"a page dropped", dropped,
         "the stream is damaged at byte " + std::to_string(middle.at) + ": page " +
             std::to_string(pages.size() / 2 + 1) + " of its stream comes where page " +
             std::to_string(pages.size() / 2) + " should"},
        {"a byte flipped in the last page", flipped(music, pages.back().at + 100),
         "the stream is damaged at byte " + std::to_string(pages.back().at) +
             ": the page there fails its checksum"},
        {"the end of the stream not flagged",
         withLastPage(music, lastGranuleOf(music), static_cast<std::uint8_t>(~0x04u)),
         "the stream is truncated: its last complete page does not end the stream"},
        {"cut where a page starts",
         Bytes(music.begin(), music.begin() + static_cast<long>(middle.at)),
         "the stream is truncated"},
        {"its second half zeroed", secondHalfZeroed, "the stream is damaged at byte "},
        {"bytes after its last page",
         [&] {
             Bytes b = music;
             b.insert(b.end(), {'j', 'u', 'n', 'k', '!'});
             return b;
         }(),
         "the stream is damaged at byte " + std::to_string(music.size()) +
             ": no OGG page starts there"},
    };
    expectRefused(&engine::decodeOgg, cases);

    // One byte flipped at a time, at points spread through the file: every page is guarded
    // by its checksum, so each copy is refused, and none may read or free what it must not.
    constexpr std::size_t kPoints = 64;
    for (std::size_t i = 0; i < kPoints; ++i) {
        // The points run from the first byte, at i = 0, to the last, at i = 63, since 63 * (size -
        // 1) / 63 is size - 1.
        const std::size_t at = i * (music.size() - 1) / (kPoints - 1);
        SCOPED_TRACE("flipped at byte " + std::to_string(at));
        const auto clip = engine::decodeOgg(flipped(music, at));
        ASSERT_FALSE(clip);
        EXPECT_FALSE(clip.reason().empty());
    }
}

TEST(SoundClipAsset, TheLoaderIsRegisteredAndChoosesTheDecoderByEnding) {
    const engine::AssetType* type = engine::findAssetType(typeid(engine::SoundClip));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->name, "sound clip");
    EXPECT_EQ(type->extensions, (std::vector<std::string>{".wav", ".ogg"}));

    const auto folder = std::filesystem::temp_directory_path() / "stravo_sound_clip_test";
    std::filesystem::create_directories(folder);
    const Bytes wav = wavFile({1, 1, 8000, 16, {0, 0, 0, 0}});
    // The ending is in capitals, so the choice of decoder has to ignore case.
    std::ofstream(folder / "TONE.WAV", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    // These are WAV bytes under an .ogg name: the ending decides and not the content, so the OGG
    // decoder gets them and refuses.
    std::ofstream(folder / "tone.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::string error;
    const auto loaded =
        std::static_pointer_cast<const engine::SoundClip>(type->load(folder / "TONE.WAV", error));
    ASSERT_TRUE(loaded) << error;
    EXPECT_FALSE(type->load(folder / "tone.ogg", error));
    EXPECT_EQ(error, "it is not an OGG file (no \"OggS\" page at its start)")
        << "the registered loader passes the reason on";
    EXPECT_EQ(loaded->frameCount(), 2u);
    const struct {
        const char* file;
        const char* message;
    } failures[] = {
        {"tone.ogg", "it is not an OGG file (no \"OggS\" page at its start)"},
        {"missing.wav", "the file cannot be read"},
        {"tone.mp3", "a sound clip must be a .wav or .ogg file, not \".mp3\""},
    };
    // tone.mp3 is never written to the folder, so its message also shows that the ending is
    // checked before the file is read.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.file);
        const auto clip = engine::loadSoundClip(folder / f.file);
        ASSERT_FALSE(clip);
        EXPECT_NE(clip.reason().find(f.message), std::string::npos) << clip.reason();
    }
    std::filesystem::remove_all(folder);
}

// The result is relative to 16-bit full scale: 16384 is about -6 dB. A level of 0 gives minus
// infinity, so a silent clip fails the lower RMS bound.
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
        const auto loaded = engine::loadSoundClip(testing_support::contentFile(s.file));
        ASSERT_TRUE(loaded) << loaded.reason();
        const auto& clip = *loaded;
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
        // -0.5 dB is a level of about 30935, so no sample may come nearer to full scale than that.
        EXPECT_LT(decibelsOf(peak), -0.5) << "clipped";
        const double rms = decibelsOf(std::sqrt(energy / static_cast<double>(samples.size())));
        // The two bounds on the RMS level stand for about 1843 and 10362, which keeps the loudness
        // of the sounds within 15 dB of each other.
        EXPECT_GT(rms, -25.0);
        EXPECT_LT(rms, -10.0);
        if (std::string(s.file).ends_with(".ogg")) {
            // A loop: its end runs into its start like any two neighbouring samples.
            EXPECT_LT(std::abs(samples.back() - samples.front()), 2000);
        } else {
            // A jump between silence and a sample far from 0 is heard as a click, so an effect
            // must begin at 0 and end less than 64 steps away from it.
            EXPECT_EQ(samples.front(), 0);
            EXPECT_LT(std::abs(samples.back()), 64);
        }
    }
}

}  // namespace
