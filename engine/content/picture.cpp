#include "engine/content/picture.h"

#include "engine/content/asset_types.h"
#include "engine/log/result.h"
#include "engine/platform/files.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace engine {
namespace {

std::size_t bigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
}

// Whether the Huffman tables of the DHT segment at `at` (its marker) each hold at most 256
// codes; notes each table it defines in `defined`. The stb_image we link (Debian's 2.27) copies a
// table's codes into arrays of 256 without checking its 16 counts, whose sum can reach 4080: a
// crafted file writes past them. The tables are read as that decoder reads them: while the
// segment's length is not used up, a class byte and 16 counts, then the codes, wherever that leads
// (bytes past the end of the file read as 0).
bool huffmanTablesFit(std::span<const std::uint8_t> bytes, std::size_t at,
                      std::array<std::array<bool, 4>, 2>& defined) {
    const auto byteAt = [&bytes](std::size_t i) -> std::size_t {
        return i < bytes.size() ? bytes[i] : 0;
    };
    std::size_t next = at + 4;
    const std::size_t length = byteAt(at + 2) << 8 | byteAt(at + 3);
    for (long left = static_cast<long>(length) - 2; left > 0 && next < bytes.size();) {
        const std::size_t kind = byteAt(next) >> 4;
        const std::size_t number = byteAt(next) & 15;
        if (kind < 2 && number < 4) {
            defined[kind][number] = true;
        }
        std::size_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i) {
            codes += byteAt(next + i);
        }
        if (codes > 256) {
            return false;
        }
        next += 17 + codes;
        left -= static_cast<long>(17 + codes);
    }
    return true;
}

// Whether every Huffman table the scan whose header is at `at` (its marker) decodes with was
// defined before it: that decoder reads a table it was never given from uninitialised memory,
// and its lookups then run past the table's arrays. A scan of the first coefficient uses the
// components' DC tables, one of the others their AC tables.
bool scanTablesDefined(std::span<const std::uint8_t> bytes, std::size_t at,
                       const std::array<std::array<bool, 4>, 2>& defined) {
    const auto byteAt = [&bytes](std::size_t i) -> std::size_t {
        return i < bytes.size() ? bytes[i] : 0;
    };
    const std::size_t components = byteAt(at + 4);
    const std::size_t first = byteAt(at + 5 + 2 * components);
    const std::size_t last = byteAt(at + 6 + 2 * components);
    for (std::size_t i = 0; i < components; ++i) {
        const std::size_t tables = byteAt(at + 6 + 2 * i);
        const std::size_t dc = tables >> 4;
        const std::size_t ac = tables & 15;
        if ((first == 0 && (dc > 3 || !defined[0][dc])) ||
            (last > 0 && (ac > 3 || !defined[1][ac]))) {
            return false;
        }
    }
    return true;
}

// Checks the Huffman tables of a JPEG and the scans that use them, walking its segments by
// their lengths and the data of its scans to the next marker (in scan data 0xFF is followed
// by 0 or a restart marker, so any other pair 0xFF 0xC4 there starts a DHT segment too).
Status checkJpegHuffmanTables(std::span<const std::uint8_t> bytes) {
    std::array<std::array<bool, 4>, 2> defined{};  // DC and AC tables 0 to 3
    std::size_t at = 2;                            // past the start-of-image marker
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) {
            ++at;  // scan data, or bytes the decoder skips on its way to a marker
            continue;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 ||
            (marker >= 0xD0 && marker <= 0xD8)) {
            ++at;  // fill, stuffing, a marker without a body
            continue;
        }
        if (marker == 0xD9 || at + 3 >= bytes.size()) {
            break;  // end of image
        }
        const std::size_t length = bigEndian16(bytes, at + 2);
        const std::size_t end = std::min(bytes.size(), at + 2 + std::max<std::size_t>(length, 2));
        if (marker == 0xC4 && !huffmanTablesFit(bytes, at, defined)) {
            return fail("the JPEG picture has a Huffman table of more than 256 codes");
        }
        if (marker == 0xDA && !scanTablesDefined(bytes, at, defined)) {
            return fail("a scan of the JPEG picture uses a Huffman table it does not define");
        }
        // A scan's header is skipped by its length; its data is walked byte by byte above.
        at = end;
    }
    return {};
}

}  // namespace

std::shared_ptr<Picture> Picture::decode(std::span<const std::uint8_t> bytes, std::string& error,
                                         int maxSide) {
    maxSide = std::min(maxSide, kMaxSide);
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "an empty file is no picture";
        return nullptr;
    }
    const auto length = static_cast<int>(bytes.size());
    const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (!png && !jpeg) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    if (jpeg) {
        if (const Status tables = checkJpegHuffmanTables(bytes); !tables) {
            error = tables.reason();
            return nullptr;
        }
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        error = "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels; at most " + std::to_string(maxSide) + " a side are read";
        return nullptr;
    }
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!decoded) {
        error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return nullptr;
    }
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(decoded, decoded + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(decoded);
    return picture;
}

namespace {

const bool registered = [] {
    registerAssetType<Picture>(
        "picture", {".png", ".jpg", ".jpeg"},
        [](const std::filesystem::path& file,
           std::string& error) -> std::shared_ptr<const Picture> {
            const Result<std::string> bytes = readWholeFile(file, kPictureLimit);
            if (!bytes) {
                error = bytes.reason();
                return nullptr;
            }
            return Picture::decode(
                {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, error);
        });
    return true;
}();

}  // namespace
}  // namespace engine
