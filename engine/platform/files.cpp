#include "engine/platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

std::string describeErrno(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " \"" + path.string() + "\": " + std::strerror(errno);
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

}  // namespace

FileRead readFile(const std::filesystem::path& path) {
    FileRead result;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        result.status = FileRead::Status::Missing;
        return result;
    }
    if (std::filesystem::is_directory(status)) {
        result.status = FileRead::Status::Failed;
        result.error = "\"" + path.string() + "\" is a folder, not a file";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.status = FileRead::Status::Failed;
        result.error = describeErrno("cannot open", path);
        return result;
    }
    result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        result.status = FileRead::Status::Failed;
        result.error = describeErrno("cannot read", path);
        result.bytes.clear();
        return result;
    }
    result.status = FileRead::Status::Read;
    return result;
}

std::filesystem::path temporaryPathFor(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

std::string writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return "cannot create the folder \"" + folder.string() + "\": " + ec.message();
        }
    }
    const std::filesystem::path temporary = temporaryPathFor(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return describeErrno("cannot create", temporary);
    }
    std::string error;
    if (!writeAll(fd, bytes)) {
        error = describeErrno("cannot write", temporary);
    } else if (::fsync(fd) != 0) {
        error = describeErrno("cannot flush", temporary);
    }
    if (::close(fd) != 0 && error.empty()) {
        error = describeErrno("cannot close", temporary);
    }
    if (error.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = describeErrno("cannot replace", path);
    }
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolder(folder);
    return {};
}

}  // namespace engine
