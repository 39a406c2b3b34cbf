// The program's log: plain text lines at two levels, information and error.
//
// Any number of sinks receive every line: the console, a file, or a capturing sink that
// tests read back. Lines are written as "INFO <text>" / "ERROR <text>" by the console and
// file sinks; the capturing sink keeps the bare text with its level.
#pragma once

#include "engine/log/result.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

namespace log {

void info(std::string_view text);
void error(std::string_view text);

template <class... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
    info(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}
template <class... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
    error(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
}

void addSink(std::shared_ptr<LogSink> sink);
void removeSink(const std::shared_ptr<LogSink>& sink);
// Drops every sink (the console sink included); used by tests and at exit.
void clearSinks();

}  // namespace log

// Info lines to standard output, errors to standard error.
class ConsoleSink : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
};

// Writes every line to a file, flushed per line so a crash loses nothing. The file starts
// empty: a run's log holds that run only.
class FileSink : public LogSink {
public:
    // The sink of a new (or emptied) file; the reason when it cannot be written.
    static Result<std::shared_ptr<FileSink>> open(const std::filesystem::path& file);
    void write(LogLevel level, std::string_view text) override;

private:
    explicit FileSink(std::ofstream out) : out_(std::move(out)) {}
    std::ofstream out_;
};

// Keeps every line for tests.
class CapturingSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void write(LogLevel level, std::string_view text) override;

    const std::vector<Line>& lines() const { return lines_; }
    // How many lines of this level carry exactly this text.
    int count(LogLevel level, std::string_view text) const;
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

// Installs a capturing sink for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    CapturingSink& sink() { return *sink_; }
    int errors(std::string_view text) const { return sink_->count(LogLevel::Error, text); }
    int infos(std::string_view text) const { return sink_->count(LogLevel::Info, text); }

private:
    std::shared_ptr<CapturingSink> sink_;
};

}  // namespace engine
