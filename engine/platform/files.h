// Whole-file reads of bounded size, safe replacement of files in the persistent data folder,
// and the lock that lets two runs of the game share one data folder.
//
// Reading: every whole-file read of the engine goes through `readWholeFile`, which takes only
// a regular file no larger than the limit of its kind. A FIFO, a device (a link to /dev/zero),
// a socket or a folder is refused at once, without blocking and without reading: the file is
// opened non-blocking and judged by `fstat` on the opened descriptor, so what is checked is
// what is read. A file that grows past the limit while it is read is refused too.
//
// Writing: files that must not be lost (preferences, the save) are replaced, never rewritten
// in place: the new bytes go to a temporary file of a unique name beside the target, are
// flushed to the disk, take the target's permissions, and the temporary file is renamed over
// the target. A crash or a full disk at any moment leaves either the old file or the new one,
// whole; two writers at once never share a temporary file.
#pragma once

#include "engine/log/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// How large a file of one kind may be, and what to call that kind in a refusal.
struct ReadLimit {
    std::string_view kind;  // "a content JSON file", ...
    std::uintmax_t bytes;
};

inline constexpr std::uintmax_t kMebibyte = 1024u * 1024u;

// The limit of each kind of file the engine reads whole. Each is far above anything the game
// ships or writes, and low enough that a wrong file cannot take the memory of a phone.
// Scenes, templates, records, the manifest, mixers, text files: the largest shipped is a few
// hundred KiB.
inline constexpr ReadLimit kContentJsonLimit{"a content file", 16 * kMebibyte};
// Pictures and fonts: a 4096 x 4096 PNG, or a whole CJK font, fits.
inline constexpr ReadLimit kPictureLimit{"a picture", 64 * kMebibyte};
inline constexpr ReadLimit kFontLimit{"a font", 64 * kMebibyte};
// Sound clips: ten minutes of 48 kHz stereo 32-bit float WAV fit.
inline constexpr ReadLimit kSoundLimit{"a sound clip", 256 * kMebibyte};
// The preferences file holds a few short values.
inline constexpr ReadLimit kPreferencesLimit{"a preferences file", 4 * kMebibyte};
// A touch script: a line a frame, hours of play.
inline constexpr ReadLimit kTouchScriptLimit{"a touch script", 4 * kMebibyte};

// The whole regular file at `path`, of at most `limit.bytes` bytes; otherwise the reason,
// which names the path (and the size, for a file too large).
Result<std::string> readWholeFile(const std::filesystem::path& path, ReadLimit limit);

// The same, except that a file that does not exist reads as none rather than as a failure.
Result<std::optional<std::string>> readFileIfPresent(const std::filesystem::path& path,
                                                     ReadLimit limit);

// Replaces (or creates) the file at `path` with `bytes` as described above, creating its
// folder when missing. A replaced file keeps its permissions; a new one is readable and
// writable by its owner only. On failure the old file is untouched and no temporary file is
// left behind.
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that replacements of `path` left beside it when their process
// was killed between creating and renaming them: plain files of the temporary name's shape, a
// minute old or more. Call it only with the folder's lock held (FolderLock): every writer of a
// data file holds that lock, so no temporary file found then belongs to a live writer.
void removeLeftoverTemporaries(const std::filesystem::path& path);

// Replaces a file of a data folder under the folder's lock: creates the folder when missing,
// takes the lock for the write, removes what killed writers left (above), then replaces the
// file as `writeFileAtomically` does.
Status replaceDataFile(const std::filesystem::path& path, std::string_view bytes);

// An exclusive lock on a data folder, held while the object lives: runs of the game on one
// folder take turns at reading and replacing its files. It is an advisory lock (flock) on the
// file `kFileName` in the folder, so it ends with the process whatever way that ends, and
// only code that takes it is held back.
class FolderLock {
public:
    static constexpr std::string_view kFileName = ".lock";

    // Waits until the lock of `folder` is free and takes it; the folder must exist.
    static Result<FolderLock> acquire(const std::filesystem::path& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
