/*
 * Requests wait in one queue per runtime; onFrame starts a Read routine for the oldest, which has
 * serve load the file, decode it if text was asked for, and call the response. The request stays
 * at the front of the queue until Read has finished with it, and the requesting flag keeps this
 * reader from starting another meanwhile. The decoders turn UTF-8, UTF-16 or UTF-32 bytes into
 * UTF-8, replacing what is invalid instead of failing.
 */
#include "framework/utils/file_reader.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "framework/utils/utf8.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace torvin::utils {
namespace {

const auto registered = engine::registerComponent<FileReader>("FileReader");

// The requests of a runtime, oldest first; shared by every reader, gone with the runtime.
class FileReadQueue : public engine::System {
public:
    explicit FileReadQueue(engine::Runtime&) {}
    std::deque<FileReadRequest> requests;
};

FileReadQueue& queueOf(engine::Runtime& runtime) {
    return runtime.system<FileReadQueue>();
}

// ---- text decoding ----

// One UTF-8 sequence at `at`: its code point and length, or U+FFFD for a single bad byte.
std::pair<char32_t, std::size_t> nextUtf8(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // The high bits of the lead byte give the length; 0 marks a byte that can't start a sequence,
    // such as the continuation byte 0x80.
    const std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || at + length > bytes.size()) {
        return {kReplacement, 1};
    }
    // The shift leaves the lead's payload bits: for length 3 the mask is 0x0F. E2 82 AC thus
    // starts as 0x2, grows to 0x82 and ends as 0x20AC.
    char32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        // Length 1 is returned, not the expected length, so the byte that broke the sequence is
        // read again as a possible lead and a valid character there is kept.
        if ((next & 0xC0) != 0x80) {
            return {kReplacement, 1};
        }
        point = (point << 6) | (next & 0x3F);
    }
    // The smallest value that needs this length; anything below it is an overlong form. C0 80
    // would decode to 0, which is under 0x80, so it is refused.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {point, length};
}

std::string fromUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const auto [point, length] = nextUtf8(bytes, at);
        appendUtf8(out, point);
        // The length is at least 1 even for a bad byte, so the loop always advances.
        at += length;
    }
    return out;
}

// Code units of `width` bytes (2 or 4), in either byte order.
char32_t unitAt(std::string_view bytes, std::size_t at, std::size_t width, bool bigEndian) {
    char32_t unit = 0;
    for (std::size_t k = 0; k < width; ++k) {
        // Takes the most significant byte first in both orders: little-endian 41 00 is read from
        // index 1, then 0, and gives 0x0041.
        const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
        unit = (unit << 8) | byte;
    }
    return unit;
}

std::string fromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    std::size_t at = 0;
    for (; at + 2 <= bytes.size(); at += 2) {
        const char32_t unit = unitAt(bytes, at, 2, bigEndian);
        // A high surrogate needs two more bytes to form a pair. D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600; the extra step of 2 then skips the low half. If the second unit
        // is not a low surrogate, it is left for the next turn.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 4 <= bytes.size()) {
            const char32_t low = unitAt(bytes, at + 2, 2, bigEndian);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        appendUtf8(out, unit);  // a lone surrogate becomes U+FFFD
    }
    if (at < bytes.size()) {
        appendUtf8(out, kReplacement);  // an odd byte at the end
    }
    return out;
}

std::string fromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    std::size_t at = 0;
    for (; at + 4 <= bytes.size(); at += 4) {
        appendUtf8(out, unitAt(bytes, at, 4, bigEndian));
    }
    // One to three leftover bytes become a single U+FFFD.
    if (at < bytes.size()) {
        appendUtf8(out, kReplacement);
    }
    return out;
}

// The file's text as UTF-8: the byte-order mark, when there is one, names the encoding.
std::string decodeText(std::string_view bytes) {
    // substr stops at the end of the text, so a file shorter than the mark just fails to match.
    const auto startsWith = [&](std::string_view mark) {
        return bytes.substr(0, mark.size()) == mark;
    };
    using namespace std::string_view_literals;
    // This test must come before the UTF-16 one, since FF FE also begins the UTF-32 little-endian
    // mark. The sv suffix keeps the zero bytes in the literal; as a plain C string the mark would
    // end at the first of them.
    if (startsWith("\xFF\xFE\x00\x00"sv)) {
        return fromUtf32(bytes.substr(4), false);
    }
    if (startsWith("\x00\x00\xFE\xFF"sv)) {
        return fromUtf32(bytes.substr(4), true);
    }
    if (startsWith("\xEF\xBB\xBF"sv)) {
        return fromUtf8(bytes.substr(3));
    }
    if (startsWith("\xFF\xFE"sv)) {
        return fromUtf16(bytes.substr(2), false);
    }
    if (startsWith("\xFE\xFF"sv)) {
        return fromUtf16(bytes.substr(2), true);
    }
    return fromUtf8(bytes);
}

void logMissing(const std::filesystem::path& path) {
    engine::log::error("Cannot find file [" + path.string() + "]");
}

// Reads the file at `path` and hands its content to `response`.
void serve(FileReadRequest::Type type, const std::filesystem::path& path,
           IFileReadResponse& response) {
    // Two layers of outcome: a failed Result is a read error with a reason, while a successful one
    // holding no string means the file is absent.
    engine::Result<std::optional<std::string>> read =
        engine::readFileIfPresent(path, FileReader::kReadLimit);
    if (!read) {
        engine::log::error("FileReader: {}", read.reason());
        return;
    }
    if (!read->has_value()) {
        logMissing(path);
        return;
    }
    const std::string& bytes = **read;
    // The response is called directly, with its request still at the front of the queue; a request
    // it queues from OnFileRead goes to the back and waits for its turn.
    if (type == FileReadRequest::Type::Text) {
        response.OnFileRead(FileBody(decodeText(bytes)));
    } else {
        response.OnFileRead(FileBody(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    }
}

}  // namespace

void FileReader::onCreated() {
    Singleton::onCreated();
    isReady = true;
}

void FileReader::onFrame() {
    const std::deque<FileReadRequest>& queue = queueOf(runtime()).requests;
    if (!queue.empty() && !requesting) {
        // Read takes the request by value, so its copy stays valid through the wait and after the
        // queue entry is popped.
        startRoutine(Read(queue.front()));
    }
}

// Nothing is checked here: the file and the response handle are looked at when the request is
// served, so a receiver destroyed in the meantime is not called.
void FileReader::ReadText(std::string parentPath, std::string fileName,
                          engine::Handle<IFileReadResponse> response) {
    queueOf(runtime()).requests.push_back({std::move(parentPath), std::move(fileName),
                                           std::move(response), FileReadRequest::Type::Text});
}

void FileReader::ReadBytes(std::string parentPath, std::string fileName,
                           engine::Handle<IFileReadResponse> response) {
    queueOf(runtime()).requests.push_back({std::move(parentPath), std::move(fileName),
                                           std::move(response), FileReadRequest::Type::Bytes});
}

// A copy of the queue, which includes the request being served until Read removes it.
std::vector<FileReadRequest> FileReader::requests() const {
    const std::deque<FileReadRequest>& queue = queueOf(runtime()).requests;
    return {queue.begin(), queue.end()};
}

engine::Routine FileReader::Read(FileReadRequest request) {
    requesting = true;
    const std::filesystem::path path = std::filesystem::path(request.parentPath) / request.fileName;
    // The joined path is searched, so the marker counts in the folder as well as in the file name.
    if (path.string().find("://") != std::string::npos) {
        co_await engine::waitEndOfFrame();
    } else if (IFileReadResponse* response = request.response.get()) {
        serve(request.type, path, *response);
    } else if (std::error_code error; !std::filesystem::exists(path, error)) {
        logMissing(path);
    }
    // Requests are served oldest first and only here, so the oldest is this one.
    std::deque<FileReadRequest>& queue = queueOf(runtime()).requests;
    if (!queue.empty()) {
        queue.pop_front();
    }
    // Cleared after the pop, so the next request onFrame sees is a new one.
    requesting = false;
}

}  // namespace torvin::utils
