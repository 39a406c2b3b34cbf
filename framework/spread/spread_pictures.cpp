/*
 * Turns picture values, which may come from a server, into file names and decoded pictures under
 * fixed limits. A value is first sorted by whether it holds a "/"; web addresses then get a cache
 * name and built-in names a content path, both through the same test for a plain name. The
 * functions keep no state.
 */
#include "framework/spread/spread_pictures.h"

#include "engine/scene/runtime.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace torvin::spread {
namespace {

bool isSafeName(std::string_view name) {
    const auto safeCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.';
    };
    // Refusing a leading "." rules out "." and "..", and the character test rules out separators,
    // so an accepted name cannot leave its folder.
    return !name.empty() && name.size() <= kMaxCacheNameLength && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), safeCharacter);
}

bool endsWith(std::string_view text, std::string_view end) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // `end`.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "url-" and the SHA-256 of `value` in lower-case hexadecimal.
std::string derivedName(std::string_view value) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(value.data(), value.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
        1) {
        length = 0;  // cannot happen with a built-in digest; an empty hash still names no path
    }
    std::string name = "url-";
    for (unsigned int i = 0; i < length; ++i) {
        name += fmt::format("{:02x}", digest[i]);
    }
    return name;
}

}  // namespace

bool IsBuiltInPicture(std::string_view value) {
    return value.find('/') == std::string_view::npos;
}

std::string CacheFileName(std::string_view value) {
    if (value.empty()) {
        return {};
    }
    const std::size_t slash = value.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? value : value.substr(slash + 1);
    // "a/icon.png" gives "icon.png". "a/icon.png?v=2" fails on the "?" and gives "url-" and 64
    // hexadecimal digits, 68 characters in all.
    return isSafeName(last) ? std::string(last) : derivedName(value);
}

std::optional<std::string> BuiltInPicturePath(std::string_view name) {
    if (!isSafeName(name)) {
        return std::nullopt;
    }
    std::string path = fmt::format("{}/{}", kBuiltInFolder, name);
    // "cover" becomes "pictures/spread/cover.png", while "cover.jpg" keeps its ending.
    if (!endsWith(name, ".png") && !endsWith(name, ".jpg") && !endsWith(name, ".jpeg")) {
        path += ".png";
    }
    return path;
}

std::filesystem::path CacheFolder(const engine::Runtime& runtime) {
    const std::filesystem::path& data = runtime.options().dataDirectory;
    // Joining an empty data folder would give the relative path "spread", inside whatever the
    // working directory is.
    return data.empty() ? std::filesystem::path() : data / kCacheFolder;
}

engine::Result<std::shared_ptr<const engine::Picture>> DecodePicture(
    std::span<const std::uint8_t> bytes) {
    // Checked before decoding, so no work is spent on oversized data; exactly 4194304 bytes still
    // pass.
    if (bytes.size() > kMaxPictureBytes) {
        return engine::fail(fmt::format("the picture is {} bytes; at most {} are taken",
                                        bytes.size(), kMaxPictureBytes));
    }
    std::string error;
    std::shared_ptr<const engine::Picture> picture =
        engine::Picture::decode(bytes, error, kMaxPictureSide);
    if (!picture) {
        return engine::fail(error);
    }
    return picture;
}

}  // namespace torvin::spread
