#include "engine/input/touch_script.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

constexpr std::size_t kMaxWait = 1000000;

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto start = text.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        const auto end = text.find_first_of(" \t\r", start);
        out.push_back(text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return out;
}

template <class T>
bool number(std::string_view word, T& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    if constexpr (std::is_floating_point_v<T>) {
        return ec == std::errc() && ptr == end && std::isfinite(out);
    } else {
        return ec == std::errc() && ptr == end;
    }
}

}  // namespace

TouchScript TouchScript::path(int pointerId, const std::vector<glm::vec2>& positions) {
    TouchScript script;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Frame frame;
        frame.push_back(
            {pointerId, i == 0 ? PointerPhase::Press : PointerPhase::Move, positions[i]});
        if (i + 1 == positions.size()) {
            frame.push_back({pointerId, PointerPhase::Release, positions[i]});
        }
        script.addFrame(std::move(frame));
    }
    return script;
}

std::optional<TouchScript> TouchScript::parse(std::string_view text, std::string_view source,
                                              std::string& error) {
    TouchScript script;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const auto newline = text.find('\n', at);
        std::string_view line = text.substr(
            at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        at = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        ++lineNumber;
        auto fail = [&](const std::string& message) {
            error = fmt::format("{}:{}: {}", source, lineNumber, message);
            return std::nullopt;
        };
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = trim(line);
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> first = words(line);
        if (first.front() == "wait") {
            std::size_t frames = 0;
            if (first.size() != 2 || line.find(';') != std::string_view::npos) {
                return fail(
                    "\"wait\" takes one whole number of frames and stands alone on its line");
            }
            if (!number(first[1], frames) || frames > kMaxWait) {
                return fail(
                    fmt::format("\"wait\" takes a whole number of frames up to {}, not \"{}\"",
                                kMaxWait, first[1]));
            }
            script.wait(frames);
            continue;
        }
        Frame frame;
        std::size_t from = 0;
        while (from <= line.size()) {
            const auto semicolon = line.find(';', from);
            const std::string_view part =
                trim(line.substr(from, semicolon == std::string_view::npos ? std::string_view::npos
                                                                           : semicolon - from));
            from = semicolon == std::string_view::npos ? line.size() + 1 : semicolon + 1;
            const std::vector<std::string_view> w = words(part);
            if (w.empty()) {
                return fail("an empty event between ';'");
            }
            PointerEvent event;
            if (w[0] == "down") {
                event.phase = PointerPhase::Press;
            } else if (w[0] == "move") {
                event.phase = PointerPhase::Move;
            } else if (w[0] == "up") {
                event.phase = PointerPhase::Release;
            } else if (w[0] == "wait") {
                return fail("\"wait\" stands alone on its line");
            } else {
                return fail(
                    fmt::format("unknown command \"{}\" (expected down, move, up or wait)", w[0]));
            }
            if (w.size() != 3 && w.size() != 4) {
                return fail(fmt::format("\"{}\" takes X Y and an optional pointer id", w[0]));
            }
            for (std::size_t i = 1; i <= 2; ++i) {
                if (!number(w[i], event.position[static_cast<int>(i - 1)])) {
                    return fail(fmt::format("\"{}\" is not a number of pixels", w[i]));
                }
            }
            if (w.size() == 4 && (!number(w[3], event.pointerId) || event.pointerId < 0)) {
                return fail(
                    fmt::format("\"{}\" is not a pointer id (a whole number, 0 or more)", w[3]));
            }
            frame.push_back(event);
        }
        script.addFrame(std::move(frame));
    }
    return script;
}

std::optional<TouchScript> TouchScript::load(const std::filesystem::path& file,
                                             std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be read", file.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), error);
}

void TouchScript::merge(const TouchScript& other, std::size_t at) {
    if (frames_.size() < at + other.frames_.size()) {
        frames_.resize(at + other.frames_.size());
    }
    for (std::size_t i = 0; i < other.frames_.size(); ++i) {
        Frame& frame = frames_[at + i];
        frame.insert(frame.end(), other.frames_[i].begin(), other.frames_[i].end());
    }
}

std::size_t TouchScript::eventCount() const {
    std::size_t count = 0;
    for (const Frame& frame : frames_) {
        count += frame.size();
    }
    return count;
}

}  // namespace engine
