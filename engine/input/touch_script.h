// Touch scripts: pointer events laid out frame by frame, for tests and headless runs.
//
// From code, `TouchScript::path` makes one touch from a list of screen positions, one per
// frame: a press at the first, a move to each following one, and a release at the last.
// From a file (`stravo --headless --script FILE`), one line is one frame:
//
//     # a press on the hero, a short drag, a release
//     down 270 300        # pointer 0 presses at pixel (270, 300)
//     move 280 320
//     move 290 340 ; down 100 100 1     # two events in one frame: pointer 1 presses too
//     wait 30             # 30 frames without events
//     up 290 340
//     up 100 100 1
//     keydown G ; keyup G  # the G key pressed and let go in one frame
//     tap Canvas/ConfirmScreen/Content/Card/Yes     # the control at that object path
//
// Commands: `down X Y [POINTER]`, `move X Y [POINTER]`, `up X Y [POINTER]` (pixels, origin at
// the bottom-left corner, y up; the pointer id defaults to 0), `keydown KEY` and `keyup KEY`
// (a key by its name, see keys.h), `tap PATH` (a press and a release of pointer 0 at the centre
// of the interface rectangle of the object at PATH, found when its frame plays; the rest of the
// event is the path, spaces included) and `wait N` (N frames without events, alone on its
// line). `;` separates the events of one frame, `#` starts a comment, blank lines are skipped.
// A frame's taps come after its other events. A file may last
// at most kMaxFrames frames in all. docs/input.md has the full description.
//
// A script keeps only the frames that have events, each with its frame number, and a count
// of frames in all: a wait costs nothing however long it is, and memory grows with the
// events alone. Frame counts are std::size_t throughout.
#pragma once

#include "engine/input/keys.h"
#include "engine/input/pointer.h"
#include "engine/log/result.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A tap on a control named by its object path, resolved when its frame plays.
struct ControlTap {
    std::string path;   // "Canvas/ConfirmScreen/Content/Card/Yes": names from a scene's root
    std::string where;  // "file:line", for the error when the control is missing or hidden

    friend bool operator==(const ControlTap&, const ControlTap&) = default;
};

class TouchScript {
public:
    using Frame = std::vector<PointerEvent>;
    using Keys = std::vector<KeyEvent>;
    using Taps = std::vector<ControlTap>;

    // The most frames a script file may last in all: about four and a half hours at 60
    // frames a second, far beyond any scripted play, and a bound on how long a run lasts.
    static constexpr std::size_t kMaxFrames = 1000000;

    // One touch of `pointerId` along `positions`, one position per frame.
    static TouchScript path(int pointerId, const std::vector<glm::vec2>& positions);
    // Reads the file format above; on a fault the reason names `source` and the line.
    static Result<TouchScript> parse(std::string_view text, std::string_view source);
    // Reads and parses a script file (a regular file of at most kTouchScriptLimit bytes).
    static Result<TouchScript> load(const std::filesystem::path& file);

    // Appends one frame with these events and keys (none: a frame without events), then its
    // control taps.
    void addFrame(Frame frame, Keys keys = {}, Taps taps = {});
    // Appends `frames` frames without events.
    void wait(std::size_t frames);
    // Lays `other` over this script from frame `at` on: frames that meet keep this script's
    // events first.
    void merge(const TouchScript& other, std::size_t at = 0);

    // The events of frame `index`: none for a frame without events or past the end. Valid
    // until the script changes.
    std::span<const PointerEvent> frame(std::size_t index) const;
    // The keys of frame `index`, in the same way.
    std::span<const KeyEvent> keys(std::size_t index) const;
    // The control taps of frame `index`, played after its other events.
    std::span<const ControlTap> taps(std::size_t index) const;
    std::size_t frameCount() const { return frameCount_; }
    // Pointer events, keys and control taps in all.
    std::size_t eventCount() const;

private:
    // A frame that has events.
    struct Step {
        std::size_t frame = 0;
        Frame events;
        Keys keys;
        Taps taps;
    };
    const Step* stepAt(std::size_t index) const;

    std::vector<Step> steps_;  // by frame number, each number once
    std::size_t frameCount_ = 0;
};

}  // namespace engine
