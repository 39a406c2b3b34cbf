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
//
// Commands: `down X Y [POINTER]`, `move X Y [POINTER]`, `up X Y [POINTER]` (pixels, origin at
// the bottom-left corner, y up; the pointer id defaults to 0) and `wait N` (N frames without
// events, alone on its line). `;` separates the events of one frame, `#` starts a comment,
// blank lines are skipped. docs/input.md has the full description.
#pragma once

#include "engine/input/pointer.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TouchScript {
public:
    using Frame = std::vector<PointerEvent>;

    // One touch of `pointerId` along `positions`, one position per frame.
    static TouchScript path(int pointerId, const std::vector<glm::vec2>& positions);
    // Reads the file format above; on a fault answers none and sets `error` to a message that
    // names `source` and the line.
    static std::optional<TouchScript> parse(std::string_view text, std::string_view source,
                                            std::string& error);
    static std::optional<TouchScript> load(const std::filesystem::path& file, std::string& error);

    void addFrame(Frame frame) { frames_.push_back(std::move(frame)); }
    void wait(std::size_t frames) { frames_.resize(frames_.size() + frames); }
    // Lays `other` over this script from frame `at` on: frames that meet keep this script's
    // events first.
    void merge(const TouchScript& other, std::size_t at = 0);

    const std::vector<Frame>& frames() const { return frames_; }
    std::size_t frameCount() const { return frames_.size(); }
    std::size_t eventCount() const;

private:
    std::vector<Frame> frames_;
};

}  // namespace engine
