// OGG Vorbis files, decoded whole through libvorbisfile, reading from memory.
//
// libvorbisfile reads the bytes through our read, seek and tell callbacks over the span
// (`MemoryReader`), so it sees a seekable file: at open it finds every chained stream and
// the length each declares (the granule position of its last page). Before a sample is
// decoded we check, in this order:
//   - the file starts with an OGG page and opens as Vorbis;
//   - every page is whole and in its place, and the last ends the stream (`checkPages`).
//     libvorbisfile decodes a stream cut short up to its last complete page without a word,
//     and skips a damaged page, so we look ourselves; such a file is refused as truncated or
//     damaged rather than played short or with a gap;
//   - every chained stream is mono or stereo at one rate, as one clip must be;
//   - the declared length fits in what the file's bytes can hold (below) and in the longest
//     clip. Only then is memory reserved for it.
// While decoding, a fault libvorbisfile meets refuses the file, and the samples decoded are
// held to the longest clip whatever the header said.
//
// What a file can hold: every Vorbis audio packet gives at most half a long block of frames,
// and every packet costs at least one byte of the file (its lacing value in a page's segment
// table). So a file of B bytes holds at most B * longBlock / 2 frames; a stream that declares
// more is lying about its length.
#include "engine/audio/sound_clip.h"

#define OV_EXCLUDE_STATIC_CALLBACKS  // we give our own callbacks; the stdio ones go unused
#include <ogg/ogg.h>                 // pages and their checksums
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace engine {
namespace {

// The byte span as a file for libvorbisfile: a read position that never leaves the span.
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;

    static std::size_t read(void* out, std::size_t size, std::size_t count, void* source) {
        auto& self = *static_cast<MemoryReader*>(source);
        if (size == 0) {
            return 0;
        }
        const std::size_t items = std::min(count, (self.bytes.size() - self.position) / size);
        std::memcpy(out, self.bytes.data() + self.position, items * size);
        self.position += items * size;
        return items;
    }
    // 0 when the position is in the file (its end included), -1 otherwise, as fseek.
    static int seek(void* source, ogg_int64_t offset, int whence) {
        auto& self = *static_cast<MemoryReader*>(source);
        const auto size = static_cast<ogg_int64_t>(self.bytes.size());
        ogg_int64_t base = 0;
        switch (whence) {
            case SEEK_SET:
                break;
            case SEEK_CUR:
                base = static_cast<ogg_int64_t>(self.position);
                break;
            case SEEK_END:
                base = size;
                break;
            default:
                return -1;
        }
        if (offset < -base || offset > size - base) {
            return -1;
        }
        self.position = static_cast<std::size_t>(base + offset);
        return 0;
    }
    static long tell(void* source) {
        return static_cast<long>(static_cast<MemoryReader*>(source)->position);
    }
};

// An open libvorbisfile stream, cleared when it goes.
struct VorbisStream {
    OggVorbis_File file{};
    bool open = false;
    ~VorbisStream() {
        if (open) {
            ov_clear(&file);
        }
    }
};

// libvorbisfile's codes, from opening and from reading, in words.
std::string describeVorbisError(long code) {
    switch (code) {
        case OV_EREAD:
            return "a read from the file failed";
        case OV_ENOTVORBIS:
            return "its first stream is not Vorbis audio";
        case OV_EVERSION:
            return "its Vorbis version is not supported";
        case OV_EBADHEADER:
            return "its Vorbis headers are missing or invalid";
        case OV_EFAULT:
            return "the decoder met a fault inside the stream";
        case OV_HOLE:
            return "a page is missing or fails its checksum";
        case OV_EBADLINK:
            return "a chained stream cannot be found where it should start";
        default:
            return "libvorbisfile error " + std::to_string(code);
    }
}

// Walks every page of the file, from the first byte to the last: each must start where the
// one before ends, hold its checksum, and follow the page before it in its stream (by page
// number), and the last must end its stream. libvorbisfile is more forgiving: it skips a
// page that fails its checksum, and a page lost right after the headers or at the end goes
// unnoticed, so a damaged file would play with a part missing. A page is "OggS", version 0,
// flags (4 = end of stream), the granule position, the stream's serial number, the page
// number, the checksum, at byte 26 the number of segments, then the segment sizes and the
// segments.
Status checkPages(std::span<const std::uint8_t> file) {
    constexpr std::size_t kHeader = 27;
    const auto cutShort = [] {
        return fail("the stream is truncated: its last complete page does not end the stream");
    };
    const auto damaged = [](std::size_t at, const std::string& what) {
        return fail("the stream is damaged at byte " + std::to_string(at) + ": " + what);
    };
    std::map<long, long> nextPage;  // by stream serial number
    bool ended = false;
    for (std::size_t at = 0; at < file.size();) {
        const std::uint8_t* p = &file[at];
        const std::size_t left = file.size() - at;
        if (left >= 5 && (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0)) {
            return damaged(at, "no OGG page starts there");
        }
        if (left < kHeader || left < kHeader + p[26]) {
            return cutShort();
        }
        const std::size_t headerSize = kHeader + p[26];
        std::size_t size = headerSize;
        for (std::size_t i = kHeader; i < headerSize; ++i) {
            size += p[i];
        }
        if (left < size) {
            return cutShort();
        }
        // libogg writes the checksum it computes into a copy of the header.
        std::uint8_t header[kHeader + 255];
        std::memcpy(header, p, headerSize);
        ogg_page page{header, static_cast<long>(headerSize),
                      const_cast<std::uint8_t*>(p + headerSize),
                      static_cast<long>(size - headerSize)};
        ogg_page_checksum_set(&page);
        if (std::memcmp(header + 22, p + 22, 4) != 0) {
            return damaged(at, "the page there fails its checksum");
        }
        const long number = ogg_page_pageno(&page);
        const auto expected = nextPage.find(ogg_page_serialno(&page));
        if (expected != nextPage.end() && expected->second != number) {
            return damaged(at, "page " + std::to_string(number) +
                                   " of its stream comes where page " +
                                   std::to_string(expected->second) + " should");
        }
        nextPage[ogg_page_serialno(&page)] = number + 1;
        ended = ogg_page_eos(&page) != 0;
        at += size;
    }
    if (!ended) {
        return cutShort();
    }
    return {};
}

// The clip's shape, agreed by every chained stream of the file.
struct StreamShape {
    int channels = 0;
    int rate = 0;
    long longBlock = 0;  // the largest long block of any stream, in frames
};

Result<StreamShape> readShape(OggVorbis_File& file) {
    StreamShape shape;
    const long links = ov_streams(&file);
    for (int link = 0; link < links; ++link) {
        vorbis_info* info = ov_info(&file, link);
        if (!info) {
            return fail("the header of its stream " + std::to_string(link + 1) + " cannot be read");
        }
        if (info->channels != 1 && info->channels != 2) {
            return fail("it has " + std::to_string(info->channels) +
                        " channels; only mono and stereo are supported");
        }
        if (info->rate <= 0 || info->rate > INT_MAX) {
            return fail("its sample rate is " + std::to_string(info->rate));
        }
        if (link > 0 && (info->channels != shape.channels || info->rate != shape.rate)) {
            return fail("its chained stream " + std::to_string(link + 1) + " has " +
                        std::to_string(info->channels) + " channels at " +
                        std::to_string(info->rate) + " Hz, the first has " +
                        std::to_string(shape.channels) + " at " + std::to_string(shape.rate) +
                        " Hz; one clip has one shape");
        }
        shape.channels = info->channels;
        shape.rate = static_cast<int>(info->rate);
        const long block = vorbis_info_blocksize(info, 1);
        shape.longBlock = std::max(shape.longBlock, block > 0 ? block : 8192L);
    }
    return shape;
}

// The length the streams declare, in frames, once it is known to fit the file and a clip.
Result<std::uint64_t> declaredFrames(OggVorbis_File& file, std::size_t fileBytes,
                                     const StreamShape& shape) {
    const ogg_int64_t declared = ov_pcm_total(&file, -1);
    if (declared < 0) {
        return fail("its length cannot be read from its last page");
    }
    const auto frames = static_cast<std::uint64_t>(declared);
    const auto channels = static_cast<std::uint64_t>(shape.channels);
    const std::uint64_t canHold =
        static_cast<std::uint64_t>(fileBytes) * static_cast<std::uint64_t>(shape.longBlock / 2);
    if (frames > canHold) {
        return fail("it declares " + std::to_string(frames * channels) +
                    " samples, more than its " + std::to_string(fileBytes) +
                    " bytes can hold (at most " + std::to_string(canHold * channels) + ")");
    }
    if (Status length = SoundClip::checkLength(frames, shape.channels, shape.rate); !length) {
        return length.failure();
    }
    return frames;
}

}  // namespace

Result<std::shared_ptr<const SoundClip>> decodeOgg(std::span<const std::uint8_t> file) {
    if (file.size() < 4 || file[0] != 'O' || file[1] != 'g' || file[2] != 'g' || file[3] != 'S') {
        return fail("it is not an OGG file (no \"OggS\" page at its start)");
    }
    MemoryReader reader{file};
    const ov_callbacks callbacks{&MemoryReader::read, &MemoryReader::seek, nullptr,
                                 &MemoryReader::tell};
    VorbisStream stream;
    // On a failure libvorbisfile clears what it opened itself.
    if (const int code = ov_open_callbacks(&reader, &stream.file, nullptr, 0, callbacks);
        code != 0) {
        return fail("it cannot be decoded as OGG Vorbis: " + describeVorbisError(code));
    }
    stream.open = true;
    if (Status pages = checkPages(file); !pages) {
        return pages.failure();
    }
    const Result<StreamShape> shape = readShape(stream.file);
    if (!shape) {
        return shape.failure();
    }
    const Result<std::uint64_t> frames = declaredFrames(stream.file, file.size(), *shape);
    if (!frames) {
        return frames.failure();
    }

    const auto channels = static_cast<std::size_t>(shape->channels);
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(*frames) * channels);
    std::int16_t buffer[4096];
    for (;;) {
        int link = 0;
        const long bytes = ov_read(&stream.file, reinterpret_cast<char*>(buffer),
                                   static_cast<int>(sizeof buffer), /*bigendianp=*/0,
                                   /*word=*/2, /*sgned=*/1, &link);
        if (bytes == 0) {
            break;
        }
        if (bytes < 0) {
            return fail("the stream cannot be decoded near byte " +
                        std::to_string(ov_raw_tell(&stream.file)) + ": " +
                        describeVorbisError(bytes));
        }
        samples.insert(samples.end(), buffer,
                       buffer + static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
        if (Status length =
                SoundClip::checkLength(samples.size() / channels, shape->channels, shape->rate);
            !length) {
            return length.failure();
        }
    }
    return SoundClip::fromSamples(std::move(samples), shape->channels, shape->rate);
}

}  // namespace engine
