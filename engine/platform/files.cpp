#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

std::string describeErrno(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + quoted(path) + ": " + std::strerror(errno);
}

// What a file that is not a regular one is, for a refusal.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

std::string tooLarge(const std::filesystem::path& path, std::uintmax_t size, ReadLimit limit) {
    const std::string most =
        limit.bytes >= kMebibyte && limit.bytes % kMebibyte == 0
            ? fmt::format("{} MiB ({} bytes)", limit.bytes / kMebibyte, limit.bytes)
            : fmt::format("{} bytes", limit.bytes);
    return fmt::format("{} is {} bytes, more than the {} {} may hold", quoted(path), size, most,
                       limit.kind);
}

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads all of the regular file open on `fd`, refusing it once it passes the limit (a file
// may grow while it is read).
Result<std::string> readOpened(int fd, const std::filesystem::path& path, std::uintmax_t size,
                               ReadLimit limit) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(describeErrno("cannot read", path));
        }
        if (got == 0) {
            return bytes;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > limit.bytes) {
            return fail(tooLarge(path, bytes.size() + static_cast<std::size_t>(got), limit));
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

// The one reader behind readWholeFile and readFileIfPresent: none for a missing file.
Result<std::optional<std::string>> readBounded(const std::filesystem::path& path, ReadLimit limit) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            return std::optional<std::string>();
        }
        return fail(describeErrno("cannot open", path));
    }
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) {
        return fail(describeErrno("cannot examine", path));
    }
    if (!S_ISREG(facts.st_mode)) {
        return fail(quoted(path) + " is " + kindOf(facts.st_mode) + ", not a regular file");
    }
    const auto size = static_cast<std::uintmax_t>(facts.st_size);
    if (size > limit.bytes) {
        return fail(tooLarge(path, size, limit));
    }
    Result<std::string> bytes = readOpened(file.get(), path, size, limit);
    if (!bytes) {
        return bytes.failure();
    }
    return std::optional<std::string>(std::move(bytes).value());
}

// Writes all of `bytes` to `fd`, retrying short and interrupted writes.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes a rename inside `folder` durable; best effort, a failure here loses nothing.
void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The permissions a replacement of `path` takes: those of the file it replaces, or owner
// read and write for a new file.
mode_t modeFor(const std::filesystem::path& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode)) {
        return facts.st_mode & 07777;
    }
    return 0600;
}

// Fills the open temporary file and makes it durable with the target's permissions.
Status fillTemporary(int fd, const std::filesystem::path& temporary, std::string_view bytes,
                     mode_t mode) {
    if (!writeAll(fd, bytes)) {
        return fail(describeErrno("cannot write", temporary));
    }
    if (::fchmod(fd, mode) != 0) {
        return fail(describeErrno("cannot set the permissions of", temporary));
    }
    if (::fsync(fd) != 0) {
        return fail(describeErrno("cannot flush", temporary));
    }
    return {};
}

}  // namespace

Result<std::string> readWholeFile(const std::filesystem::path& path, ReadLimit limit) {
    Result<std::optional<std::string>> read = readBounded(path, limit);
    if (!read) {
        return read.failure();
    }
    if (!read->has_value()) {
        return fail(quoted(path) + " does not exist");
    }
    return std::move(**read);
}

Result<std::optional<std::string>> readFileIfPresent(const std::filesystem::path& path,
                                                     ReadLimit limit) {
    return readBounded(path, limit);
}

Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return fail("cannot create the folder " + quoted(folder) + ": " + ec.message());
        }
    }
    // mkstemp makes a name no other writer has, and creates the file owner-only.
    std::string pattern = path.string();
    pattern += kTemporaryMark;
    pattern += "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    const std::filesystem::path temporary = pattern;
    if (fd < 0) {
        return fail(describeErrno("cannot create a temporary file beside", path));
    }
    Status written = fillTemporary(fd, temporary, bytes, modeFor(path));
    if (::close(fd) != 0 && written) {
        written = fail(describeErrno("cannot close", temporary));
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        written = fail(describeErrno("cannot replace", path));
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return written;
    }
    syncFolder(folder);
    return {};
}

void removeLeftoverTemporaries(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const std::string prefix = path.filename().string() + std::string(kTemporaryMark);
    constexpr std::size_t kUniquePart = 6;  // the XXXXXX that mkostemp fills
    // A writer's temporary file lives for the milliseconds of one write; one a minute old was
    // left by a writer that died. The age also spares the file of a writer that does not take
    // the lock (another tool working in the folder).
    constexpr auto kAbandonedAfter = std::chrono::minutes(1);
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code walking;
    std::filesystem::directory_iterator entries(folder, walking);
    for (; !walking && entries != std::filesystem::directory_iterator();
         entries.increment(walking)) {
        const std::string name = entries->path().filename().string();
        if (name.size() != prefix.size() + kUniquePart ||
            name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // Only plain files of our writer's making: a link or anything else is left alone.
        std::error_code unknown;
        const std::filesystem::file_status facts = entries->symlink_status(unknown);
        if (unknown || !std::filesystem::is_regular_file(facts)) {
            continue;
        }
        const auto written = std::filesystem::last_write_time(entries->path(), unknown);
        if (unknown || now - written < kAbandonedAfter) {
            continue;
        }
        std::filesystem::remove(entries->path(), unknown);
    }
}

Status replaceDataFile(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return fail("cannot create the folder " + quoted(folder) + ": " + ec.message());
    }
    const Result<FolderLock> lock = FolderLock::acquire(folder);
    if (!lock) {
        return lock.failure();
    }
    removeLeftoverTemporaries(path);
    return writeFileAtomically(path, bytes);
}

Result<FolderLock> FolderLock::acquire(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return fail(describeErrno("cannot open the lock file", file));
    }
    FolderLock lock(fd);
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return fail(describeErrno("cannot lock", file));
        }
    }
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the descriptor releases the lock
    }
}

}  // namespace engine
