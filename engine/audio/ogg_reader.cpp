// OGG Vorbis files, decoded whole through stb_vorbis.
//
// stb_vorbis reports faults as codes; we turn them into words. A stream cut short decodes
// up to its last complete page and stb_vorbis does not flag it, so we check the end
// ourselves: the last complete page of a whole stream carries the end-of-stream flag. A
// file without such a page is refused as truncated rather than played short.
#include "engine/audio/sound_clip.h"

#include <stb_vorbis.h>

#include <climits>

namespace engine {
namespace {

std::string describeVorbisError(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "it uses a feature stb_vorbis does not support";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_unexpected_eof:
            return "the file ends too early";
        case VORBIS_invalid_setup:
            return "its setup header is invalid";
        case VORBIS_invalid_stream:
            return "the stream is invalid";
        case VORBIS_missing_capture_pattern:
            return "no OGG page starts where one must (not an OGG file?)";
        case VORBIS_invalid_stream_structure_version:
            return "unknown OGG stream version";
        case VORBIS_continued_packet_flag_invalid:
            return "a page is continued wrongly";
        case VORBIS_incorrect_stream_serial_number:
            return "pages of another stream are mixed in";
        case VORBIS_invalid_first_page:
            return "its first page is not a Vorbis header (not Vorbis audio?)";
        case VORBIS_bad_packet_type:
            return "a header packet is of the wrong type";
        case VORBIS_cant_find_last_page:
            return "its last page cannot be found";
        case VORBIS_ogg_skeleton_not_supported:
            return "OGG skeleton streams are not supported";
        default:
            return "stb_vorbis error " + std::to_string(code);
    }
}

// Whether the last complete OGG page of the file is flagged as the end of its stream. A page
// is "OggS", version 0, a flags byte (4 = end of stream), ..., at byte 26 the number of
// segments, then the segment sizes and the segments. Scanning back from the end, the first
// page header whose page fits in the file is the last complete page.
bool endsWithStreamEnd(std::span<const std::uint8_t> file) {
    constexpr std::size_t kHeader = 27;
    if (file.size() < kHeader) {
        return false;
    }
    for (std::size_t at = file.size() - kHeader + 1; at-- > 0;) {
        const std::uint8_t* p = &file[at];
        if (p[0] != 'O' || p[1] != 'g' || p[2] != 'g' || p[3] != 'S' || p[4] != 0) {
            continue;
        }
        const std::size_t segments = p[26];
        if (at + kHeader + segments > file.size()) {
            continue;
        }
        std::size_t size = kHeader + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            size += p[kHeader + i];
        }
        if (at + size <= file.size()) {
            return (p[5] & 0x04) != 0;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<const SoundClip> decodeOgg(std::span<const std::uint8_t> file, std::string& error) {
    if (file.size() < 4 || file[0] != 'O' || file[1] != 'g' || file[2] != 'g' || file[3] != 'S') {
        error = "it is not an OGG file (no \"OggS\" page at its start)";
        return nullptr;
    }
    if (file.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the file is too large";
        return nullptr;
    }
    int code = 0;
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &code, nullptr);
    if (!vorbis) {
        error = "it cannot be decoded as OGG Vorbis: " + describeVorbisError(code);
        return nullptr;
    }
    struct Closer {
        stb_vorbis* v;
        ~Closer() { stb_vorbis_close(v); }
    } closer{vorbis};
    if (!endsWithStreamEnd(file)) {
        error = "the stream is truncated: its last complete page does not end the stream";
        return nullptr;
    }

    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    if (channels != 1 && channels != 2) {
        error =
            "it has " + std::to_string(channels) + " channels; only mono and stereo are supported";
        return nullptr;
    }
    if (rate <= 0) {
        error = "its sample rate is 0";
        return nullptr;
    }
    // The announced length (from the granule position of the last page), 0 when unknown.
    const unsigned announced = stb_vorbis_stream_length_in_samples(vorbis);
    const auto maxFrames = static_cast<std::size_t>(SoundClip::kMaxSeconds * rate);
    if (announced > maxFrames) {
        error = "it lasts longer than the " +
                std::to_string(static_cast<int>(SoundClip::kMaxSeconds)) +
                " seconds a clip may hold";
        return nullptr;
    }
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(announced) * static_cast<std::size_t>(channels));
    short buffer[4096];
    for (;;) {
        const int frames = stb_vorbis_get_samples_short_interleaved(vorbis, channels, buffer, 4096);
        if (frames <= 0) {
            break;
        }
        samples.insert(samples.end(), buffer, buffer + frames * channels);
        if (samples.size() / static_cast<std::size_t>(channels) > maxFrames) {
            error = "it lasts longer than the " +
                    std::to_string(static_cast<int>(SoundClip::kMaxSeconds)) +
                    " seconds a clip may hold";
            return nullptr;
        }
    }
    return SoundClip::fromSamples(std::move(samples), channels, rate, error);
}

}  // namespace engine
