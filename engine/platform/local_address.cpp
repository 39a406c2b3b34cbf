/*
 * Tells local addresses from others, turns a local one into a path, and reads a path that lies in
 * an allowed folder. isLocalAddress and localPathOf work on the text alone and do not look at the
 * disk, so the path they lead to may still hold dots and links. The folder rule is applied in
 * readLocalFile, which resolves the path it is given and hands the resolved one to readWholeFile.
 */
#include "engine/platform/local_address.h"

#include "engine/platform/files.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace engine {
namespace {

// The scheme of an address ("http" of "http://..."), or "" for a plain path.
std::string_view schemeOf(std::string_view address) {
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0]))) {
        return {};
    }
    for (std::size_t i = 1; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        // A colon ends a scheme only when every character before it may stand in one, so "./a:b"
        // is a plain path while "a:b" has the scheme "a".
        if (c == ':') {
            return address.substr(0, i);
        }
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return {};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lowered = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered >= 'a' && lowered <= 'f' ? lowered - 'a' + 10 : -1;
}

Result<std::string> percentDecoded(std::string_view text, std::string_view address) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: for "%4" at the end of the text, i + 2 is out of range and
        // high becomes -1. That makes low -1 too, so the one test below covers every broken
        // escape.
        const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0) {
            return fail(fmt::format("\"{}\" has a broken %-escape", address));
        }
        // A zero byte would end the name early once the path goes to the system as a C string, and
        // a different file would be opened.
        if (high == 0 && low == 0) {
            return fail(fmt::format("\"{}\" names a path with a zero byte", address));
        }
        // "%2F" gives 2 * 16 + 15 = 47, a slash. The output is not decoded again, so "%2541"
        // becomes "%41".
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// True when `path` is `folder` or lies below it (both without links or dots).
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    // Whole parts are compared, not characters, so "/data/game2" is not inside "/data/game". A
    // path that runs out of parts before the folder does is refused.
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) {
            continue;  // the empty last part of a folder written with a trailing slash
        }
        if (p == path.end() || *p != *f) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isLocalAddress(std::string_view address) {
    const std::string_view scheme = schemeOf(address);
    return scheme.empty() || equalsIgnoringCase(scheme, "file");
}

Result<std::filesystem::path> localPathOf(std::string_view address) {
    const std::string_view scheme = schemeOf(address);
    if (scheme.empty()) {
        if (address.empty()) {
            return fail("an empty address names no file");
        }
        return std::filesystem::path(address);
    }
    if (!equalsIgnoringCase(scheme, "file")) {
        return fail(fmt::format("\"{}\" is not a local address", address));
    }
    std::string_view rest = address.substr(scheme.size() + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));  // a query or fragment is not the path
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equalsIgnoringCase(host, "localhost")) {
            return fail(fmt::format("\"{}\" names a file of the host \"{}\", not of this device",
                                    address, host));
        }
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/')) {
        return fail(fmt::format("\"{}\" names no absolute path", address));
    }
    Result<std::string> path = percentDecoded(rest, address);
    if (!path) {
        return path.failure();
    }
    return std::filesystem::path(*path);
}

Result<std::string> readLocalFile(const std::filesystem::path& path,
                                  std::span<const std::filesystem::path> allowedFolders,
                                  std::uint64_t maxBytes) {
    std::error_code ec;
    // canonical needs an existing file and returns its absolute path without links or dots, the
    // form isInside relies on.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec) {
        return fail(fmt::format("\"{}\" cannot be found: {}", path.string(), ec.message()));
    }
    const bool allowed = std::any_of(
        allowedFolders.begin(), allowedFolders.end(), [&](const std::filesystem::path& folder) {
            std::error_code folderError;
            // An empty folder is passed over because isInside would find no part that differs and
            // accept every path. A folder that cannot be resolved allows nothing either.
            const std::filesystem::path root =
                folder.empty() ? folder : std::filesystem::canonical(folder, folderError);
            return !root.empty() && !folderError && isInside(real, root);
        });
    if (!allowed) {
        return fail(fmt::format("\"{}\" lies outside the packaged data and the data folder",
                                path.string()));
    }
    return readWholeFile(real, ReadLimit{"a file read through a web call", maxBytes});
}

}  // namespace engine
