// Whole-file reads and safe replacement of files in the persistent data folder.
//
// Files that must not be lost (preferences, the save) are replaced, never rewritten in
// place: the new bytes go to a temporary file beside the target, are flushed to the disk,
// and the temporary file is renamed over the target. A crash or a full disk at any moment
// leaves either the old file or the new one, whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct FileRead {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    std::string bytes;  // the whole file when Read
    std::string error;  // what went wrong when Failed
};

// Reads the whole file at `path`.
FileRead readFile(const std::filesystem::path& path);

// Replaces (or creates) the file at `path` with `bytes` as described above, creating its
// folder when missing. Answers the empty string on success, otherwise what went wrong; on
// failure the old file is untouched and no temporary file is left behind.
std::string writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The temporary file that writeFileAtomically uses for `path`.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

}  // namespace engine
