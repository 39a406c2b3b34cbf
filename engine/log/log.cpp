/*
 * Hands each log line to the registered sinks, in the order they were added. Both levels go
 * through one dispatcher, which walks a single process-wide list that adding and removing sinks
 * also edits. A scoped capture joins that list when built and leaves it when destroyed, beside the
 * sinks already there.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

std::vector<std::shared_ptr<LogSink>>& sinks() {
    // Built on first use, so logging works even from another file's static initialiser.
    static std::vector<std::shared_ptr<LogSink>> all;
    return all;
}

void dispatch(LogLevel level, std::string_view text) {
    // A sink may be removed while we write (a test tearing down): iterate a copy.
    const auto current = sinks();
    // The copied pointers keep each sink alive until the loop ends, so one removed meanwhile may
    // still get this line.
    for (const auto& sink : current) {
        sink->write(level, text);
    }
}

const char* prefix(LogLevel level) {
    return level == LogLevel::Info ? "INFO " : "ERROR ";
}

}  // namespace

namespace log {

void info(std::string_view text) {
    dispatch(LogLevel::Info, text);
}
void error(std::string_view text) {
    dispatch(LogLevel::Error, text);
}

void addSink(std::shared_ptr<LogSink> sink) {
    sinks().push_back(std::move(sink));
}

void removeSink(const std::shared_ptr<LogSink>& sink) {
    auto& all = sinks();
    // Removes every entry for this sink, so one added twice goes entirely; an unknown sink changes
    // nothing.
    all.erase(std::remove(all.begin(), all.end(), sink), all.end());
}

void clearSinks() {
    sinks().clear();
}

}  // namespace log

void ConsoleSink::write(LogLevel level, std::string_view text) {
    std::FILE* stream = level == LogLevel::Info ? stdout : stderr;
    std::fprintf(stream, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(stream);
}

Result<std::shared_ptr<FileSink>> FileSink::open(const std::filesystem::path& file) {
    // Cleared so that an old error is not reported as the cause; if it stays 0, the message gives
    // only the file name.
    errno = 0;
    std::ofstream out(file, std::ios::out | std::ios::trunc);
    if (!out) {
        const int cause = errno;
        return fail("cannot write the log file \"" + file.string() + "\"" +
                    (cause ? std::string(": ") + std::strerror(cause) : std::string()));
    }
    return std::shared_ptr<FileSink>(new FileSink(std::move(out)));
}

void FileSink::write(LogLevel level, std::string_view text) {
    // After a failed write the stream stays failed, and later lines are dropped silently.
    if (!out_) {
        return;
    }
    out_ << prefix(level) << text << '\n';
    out_.flush();
}

void CapturingSink::write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
}

int CapturingSink::count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
        return line.level == level && line.text == text;
    }));
}

bool CapturingSink::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.text.find(text) != std::string::npos; });
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CapturingSink>()) {
    log::addSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() {
    log::removeSink(sink_);
}

}  // namespace engine
