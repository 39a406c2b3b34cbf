// Turns the window's mouse and touch events into pointer events.
//
// The window reports positions from its top-left corner in window units; pointer events
// are in drawable pixels from the bottom-left corner (what the camera's screen rays use).
// On a high-density display the two differ by a scale. A mouse position names a whole
// pixel, taken at its centre; a touch position is a fraction of the window.
//
// The mouse acts as one finger (pointer 0): only the left button presses, and it moves only
// while pressed. Mouse events that the system makes up from touches are dropped (the touch
// itself is reported). Each finger down gets the smallest free pointer id from 1 and keeps
// it until it is lifted.
#pragma once

#include "engine/input/pointer.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;

namespace engine {

// A window point (top-left origin, window units) in drawable pixels (bottom-left origin).
glm::vec2 windowToDrawable(const glm::vec2& windowPoint, const glm::ivec2& windowSize,
                           const glm::ivec2& drawableSize);

class PointerTranslator {
public:
    // The pointer events of one window event (none for other events).
    std::vector<PointerEvent> translate(const SDL_Event& event, const glm::ivec2& windowSize,
                                        const glm::ivec2& drawableSize);
    // Releases every pointer still down where it was last seen (the window lost the focus, so
    // the release would never come).
    std::vector<PointerEvent> releaseAll();

private:
    bool mouseDown_ = false;
    glm::vec2 mousePosition_{0.0f};
    struct Finger {
        int pointerId;
        glm::vec2 position;
    };
    std::map<std::int64_t, Finger> fingers_;
};

}  // namespace engine
