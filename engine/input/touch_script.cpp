/*
 * Turns a text script of pointer, key and tap commands into frames, and gives back what happens on
 * a given frame. In parse, a line with commands makes one frame, a `wait` line only lengthens the
 * script, and blank or comment lines take no time. The line parsers return a bare reason, to which
 * parse adds the source and line number. Only frames with something in them are stored, as steps
 * in rising frame order; addFrame and merge must keep that order because stepAt searches by
 * halving.
 */
#include "engine/input/touch_script.h"

#include "engine/platform/files.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace engine {
namespace {

// The carriage return counts as blank here and in words, so text with CRLF line ends parses the
// same.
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

// The whole word has to be a number: "12px" stops at the 'p', short of the end, and is refused. An
// unsigned T also refuses a minus sign.
template <class T>
bool number(std::string_view word, T& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // std::from_chars accepts "inf" and "nan" for floating-point types, and neither is a usable
    // position.
    if constexpr (std::is_floating_point_v<T>) {
        return ec == std::errc() && ptr == end && std::isfinite(out);
    } else {
        return ec == std::errc() && ptr == end;
    }
}

// a + b, held at the largest count rather than wrapping.
std::size_t addFrames(std::size_t a, std::size_t b) {
    // Comparing with the room left avoids computing a sum that wraps: with a one below the maximum
    // and b = 3, 3 > 1 holds and the maximum is returned.
    return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max()
                                                           : a + b;
}

// The frames of a `wait` line (its words in `w`); the reason, without the place, otherwise.
Result<std::size_t> parseWait(std::string_view line, const std::vector<std::string_view>& w) {
    std::size_t frames = 0;
    // The word count alone would let "wait 5;" through as two words, so the semicolon is looked
    // for separately.
    if (w.size() != 2 || line.find(';') != std::string_view::npos) {
        return fail("\"wait\" takes one whole number of frames and stands alone on its line");
    }
    // Zero passes and adds no frames. A number too large for std::size_t fails inside number,
    // before the limit is compared.
    if (!number(w[1], frames) || frames > TouchScript::kMaxFrames) {
        return fail(fmt::format("\"wait\" takes a whole number of frames up to {}, not \"{}\"",
                                TouchScript::kMaxFrames, w[1]));
    }
    return frames;
}

// "keydown KEY" or "keyup KEY", its words in `w`.
Result<KeyEvent> parseKey(const std::vector<std::string_view>& w) {
    if (w.size() != 2) {
        return fail(fmt::format("\"{}\" takes one key name", w[0]));
    }
    const std::optional<Key> key = keyFromName(w[1]);
    if (!key) {
        return fail(
            fmt::format("\"{}\" is not a key (a letter, a digit, Space, Enter, Escape, "
                        "Tab, Backspace, Left, Right, Up, Down or F1 to F12)",
                        w[1]));
    }
    // The caller has already matched the command, so anything other than "keydown" here is
    // "keyup".
    return KeyEvent{*key, w[0] == "keydown"};
}

// One pointer event, "down X Y [POINTER]" and the like, its words in `w`.
Result<PointerEvent> parsePointer(const std::vector<std::string_view>& w) {
    PointerEvent event;
    if (w[0] == "down") {
        event.phase = PointerPhase::Press;
    } else if (w[0] == "move") {
        event.phase = PointerPhase::Move;
    } else if (w[0] == "up") {
        event.phase = PointerPhase::Release;
    } else if (w[0] == "wait") {
        // Reached only when `wait` follows another event, as in "down 1 2; wait 3"; parse deals
        // with a line that begins with it.
        return fail("\"wait\" stands alone on its line");
    } else {
        return fail(fmt::format(
            "unknown command \"{}\" (expected down, move, up, keydown, keyup, tap or wait)", w[0]));
    }
    if (w.size() != 3 && w.size() != 4) {
        return fail(fmt::format("\"{}\" takes X Y and an optional pointer id", w[0]));
    }
    for (std::size_t i = 1; i <= 2; ++i) {
        // Words 1 and 2 fill components 0 and 1 of the position, x and then y.
        if (!number(w[i], event.position[static_cast<int>(i - 1)])) {
            return fail(fmt::format("\"{}\" is not a number of pixels", w[i]));
        }
    }
    // Without a fourth word the event keeps its default pointer id of 0.
    if (w.size() == 4 && (!number(w[3], event.pointerId) || event.pointerId < 0)) {
        return fail(fmt::format("\"{}\" is not a pointer id (a whole number, 0 or more)", w[3]));
    }
    return event;
}

// What one line asks for, split by kind. Order is kept within each list but not between them: in
// "tap A; down 1 2" the down is dispatched first, because the input system runs a frame's taps
// after its pointer events.
struct ParsedFrame {
    TouchScript::Frame events;
    TouchScript::Keys keys;
    TouchScript::Taps taps;
};

// "tap PATH": everything after the command is the path (`part` is trimmed).
Result<ControlTap> parseTap(std::string_view part, std::string_view where) {
    // The path is cut from the text and not from the split words, so it may contain spaces: "tap
    // Menu/Start Button" gives "Menu/Start Button". It cannot contain ';' or '#', at which the
    // line has already been cut.
    const std::string_view path = trim(part.substr(3));
    if (path.empty()) {
        return fail("\"tap\" takes the object path of a control");
    }
    return ControlTap{std::string(path), std::string(where)};
}

// The events of one line, separated by ';'; `where` names the line for the taps.
Result<ParsedFrame> parseFrame(std::string_view line, std::string_view where) {
    ParsedFrame frame;
    std::size_t from = 0;
    // The last part sets `from` past the end, which stops the loop. A trailing ';' leaves `from`
    // equal to the size instead, so one more, empty part is read and refused.
    while (from <= line.size()) {
        const auto semicolon = line.find(';', from);
        const std::string_view part = trim(line.substr(
            from, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - from));
        from = semicolon == std::string_view::npos ? line.size() + 1 : semicolon + 1;
        const std::vector<std::string_view> w = words(part);
        if (w.empty()) {
            return fail("an empty event between ';'");
        }
        if (w[0] == "tap") {
            Result<ControlTap> tap = parseTap(part, where);
            if (!tap) {
                return tap.failure();
            }
            frame.taps.push_back(std::move(*tap));
            continue;
        }
        if (w[0] == "keydown" || w[0] == "keyup") {
            Result<KeyEvent> key = parseKey(w);
            if (!key) {
                return key.failure();
            }
            frame.keys.push_back(*key);
            continue;
        }
        Result<PointerEvent> event = parsePointer(w);
        if (!event) {
            return event.failure();
        }
        frame.events.push_back(*event);
    }
    return frame;
}

}  // namespace

TouchScript TouchScript::path(int pointerId, const std::vector<glm::vec2>& positions) {
    TouchScript script;
    // Each position takes one frame, and the release shares the frame of the last one. Three
    // positions give press, move, then move and release; a single one gives press and release
    // together, and an empty list gives a script without frames.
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

Result<TouchScript> TouchScript::parse(std::string_view text, std::string_view source) {
    TouchScript script;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    // Same end rule as in parseFrame, but here the empty line after a final newline is harmless,
    // as blank lines are skipped.
    while (at <= text.size()) {
        const auto newline = text.find('\n', at);
        std::string_view line = text.substr(
            at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        at = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        ++lineNumber;
        auto refuse = [&](const std::string& reason) {
            return fail(fmt::format("{}:{}: {}", source, lineNumber, reason));
        };
        // The comment is cut before anything else is read, so a '#' ends the line even inside a
        // tap path.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = trim(line);
        if (line.empty()) {
            continue;
        }
        const std::vector<std::string_view> first = words(line);
        std::size_t frames = 1;
        if (first.front() == "wait") {
            const Result<std::size_t> wait = parseWait(line, first);
            if (!wait) {
                return refuse(wait.reason());
            }
            frames = *wait;
        }
        // frameCount() never exceeds kMaxFrames during parsing, which keeps this subtraction from
        // wrapping. With two frames of room left, "wait 2" is accepted and "wait 3" refused. An
        // ordinary line asks for one frame.
        if (frames > kMaxFrames - script.frameCount()) {
            return refuse(
                fmt::format("the script would last more than {} frames, the most a "
                            "script may last",
                            kMaxFrames));
        }
        if (first.front() == "wait") {
            script.wait(frames);
            continue;
        }
        Result<ParsedFrame> frame = parseFrame(line, fmt::format("{}:{}", source, lineNumber));
        if (!frame) {
            return refuse(frame.reason());
        }
        script.addFrame(std::move(frame->events), std::move(frame->keys), std::move(frame->taps));
    }
    return script;
}

Result<TouchScript> TouchScript::load(const std::filesystem::path& file) {
    const Result<std::string> text = readWholeFile(file, kTouchScriptLimit);
    if (!text) {
        return fail(fmt::format("touch script: {}", text.reason()));
    }
    // The file path becomes the source name in errors and tap locations. The script keeps no view
    // into `text`, since taps hold their own strings, so the text may go when this returns.
    return parse(*text, file.string());
}

void TouchScript::addFrame(Frame frame, Keys keys, Taps taps) {
    // An empty frame still takes its place in time through the count, but stores no step. A stored
    // step gets the count from before the increase, which makes frame numbers start at 0 and rise.
    if (!frame.empty() || !keys.empty() || !taps.empty()) {
        steps_.push_back({frameCount_, std::move(frame), std::move(keys), std::move(taps)});
    }
    frameCount_ = addFrames(frameCount_, 1);
}

void TouchScript::wait(std::size_t frames) {
    frameCount_ = addFrames(frameCount_, frames);
}

const TouchScript::Step* TouchScript::stepAt(std::size_t index) const {
    const auto it =
        std::lower_bound(steps_.begin(), steps_.end(), index,
                         [](const Step& step, std::size_t at) { return step.frame < at; });
    // lower_bound finds the first step at or after `index`, which may be a later one: with steps
    // at 0 and 5, index 3 finds 5, and the answer is null.
    return it == steps_.end() || it->frame != index ? nullptr : &*it;
}

// The span points into steps_, so it holds only until the script is changed, merged into or
// replaced; the same goes for keys and taps below. A frame without a step gives an empty span.
std::span<const PointerEvent> TouchScript::frame(std::size_t index) const {
    const Step* step = stepAt(index);
    return step ? std::span<const PointerEvent>(step->events) : std::span<const PointerEvent>();
}

std::span<const KeyEvent> TouchScript::keys(std::size_t index) const {
    const Step* step = stepAt(index);
    return step ? std::span<const KeyEvent>(step->keys) : std::span<const KeyEvent>();
}

std::span<const ControlTap> TouchScript::taps(std::size_t index) const {
    const Step* step = stepAt(index);
    return step ? std::span<const ControlTap>(step->taps) : std::span<const ControlTap>();
}

void TouchScript::merge(const TouchScript& other, std::size_t at) {
    // The pass below moves steps out of this script while reading `other`, so merging a script
    // into itself has to read from a copy.
    if (&other == this) {
        const TouchScript copy = other;
        merge(copy, at);
        return;
    }
    // Both lists are in frame order: one pass lays them together.
    std::vector<Step> merged;
    merged.reserve(steps_.size() + other.steps_.size());
    auto mine = steps_.begin();
    for (const Step& theirs : other.steps_) {
        // The other script's frames are shifted by `at`: with at = 4, its frame 2 lands on frame
        // 6. Own steps before that frame go first.
        const std::size_t frame = addFrames(at, theirs.frame);
        while (mine != steps_.end() && mine->frame < frame) {
            merged.push_back(std::move(*mine++));
        }
        // When both scripts act on the same frame they share one step, since stepAt returns a
        // single step per frame. Events already here come before the added ones.
        if (mine != steps_.end() && mine->frame == frame) {
            Step& step = merged.emplace_back(std::move(*mine++));
            step.events.insert(step.events.end(), theirs.events.begin(), theirs.events.end());
            step.keys.insert(step.keys.end(), theirs.keys.begin(), theirs.keys.end());
            step.taps.insert(step.taps.end(), theirs.taps.begin(), theirs.taps.end());
        } else {
            merged.push_back({frame, theirs.events, theirs.keys, theirs.taps});
        }
    }
    // Own steps later than the last one of `other` follow unchanged.
    std::move(mine, steps_.end(), std::back_inserter(merged));
    steps_ = std::move(merged);
    // The longer of the two decides the length, trailing waits included: 10 frames merged with 3
    // at frame 4 stay 10, while 8 at frame 4 make 12.
    frameCount_ = std::max(frameCount_, addFrames(at, other.frameCount_));
}

std::size_t TouchScript::eventCount() const {
    std::size_t count = 0;
    for (const Step& step : steps_) {
        // A tap counts as one event here, although playing it dispatches a press and a release.
        count += step.events.size() + step.keys.size() + step.taps.size();
    }
    return count;
}

}  // namespace engine
