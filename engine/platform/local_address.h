// Local files read through the web calls: a GET of a plain path or of a file:// address reads
// the file from the disk, the way packaged data is read on a phone.
//
// What is read: only a regular file that lies, once every link in its path is followed, inside
// one of the allowed folders (the packaged data folder and the persistent data folder), of at
// most the answer-size bound. Anything else (a path outside them, a ".." or a link that leads
// out, a folder, a FIFO or device, a file of another host, another scheme) is refused with a
// reason that names the address. The read is the engine's bounded whole-file read (files.h),
// so a FIFO never stalls the frame.
#pragma once

#include "engine/log/result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// True when `address` names a local file: a plain path (no scheme) or a file: address.
bool isLocalAddress(std::string_view address);

// The path a local address names: a plain path as it stands; a file: address with its
// %-escapes decoded (its host must be empty or "localhost").
Result<std::filesystem::path> localPathOf(std::string_view address);

// The bytes of the file at `path` under the rule above.
Result<std::string> readLocalFile(const std::filesystem::path& path,
                                  std::span<const std::filesystem::path> allowedFolders,
                                  std::uint64_t maxBytes);

}  // namespace engine
