// The promotion's pictures: which values name built-in pictures, where a downloaded one is
// cached, and how far a picture from the maker's server is trusted.
//
// A picture value without any "/" names a built-in picture; any other value is a web address,
// downloaded once into the picture cache, the folder kCacheFolder of the data folder.
//
// Guarantees (a server's answer decides every value, so none of them may reach further):
// - A cache name is one plain file name inside the cache folder, never a path: the part of
//   the address after its last "/" when that part is a safe name (letters, digits, "-", "_"
//   and "." only, not starting with ".", at most kMaxCacheNameLength bytes); otherwise (the
//   part is empty, "..", holds a separator, a query or anything else) a name derived from
//   the whole address, "url-" and the SHA-256 of the address in hexadecimal. Only the empty
//   value has no name.
// - A built-in name is looked up only among the packaged promotion pictures, the folder
//   kBuiltInFolder of content/, and only when it is a safe name as above.
// - A promotion picture is decoded only when its bytes are at most kMaxPictureBytes and they
//   are a PNG or a JPEG (the engine's picture decoder, the one the picture fuzz target feeds)
//   of at most kMaxPictureSide pixels a side.
#pragma once

#include "engine/content/picture.h"
#include "engine/log/result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace torvin::spread {

inline constexpr std::string_view kCacheFolder = "spread";
inline constexpr std::string_view kBuiltInFolder = "pictures/spread";
inline constexpr std::size_t kMaxCacheNameLength = 128;
// An icon or a cover is a few hundred KiB; a phone should not take more for one.
inline constexpr std::uint64_t kMaxPictureBytes = 4u * 1024u * 1024u;
inline constexpr int kMaxPictureSide = 2048;

// Whether `value` names a built-in picture (it holds no "/"; the empty value too).
bool IsBuiltInPicture(std::string_view value);
// The cache file name of `value` by the rule above; "" for the empty value.
std::string CacheFileName(std::string_view value);
// The content path of the built-in picture `name` ("pictures/spread/<name>", with ".png"
// added when the name has no picture extension); none for a name that is not safe.
std::optional<std::string> BuiltInPicturePath(std::string_view name);
// The picture cache of this runtime's data folder; empty when the run has no data folder.
std::filesystem::path CacheFolder(const engine::Runtime& runtime);
// The bytes as a promotion picture, or why they are not one.
engine::Result<std::shared_ptr<const engine::Picture>> DecodePicture(
    std::span<const std::uint8_t> bytes);

}  // namespace torvin::spread
