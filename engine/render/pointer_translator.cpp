/*
 * Keeps the state that pairs each press with one release: whether the left button is down, and
 * which pointer id each finger holds. translate() takes one window event at a time and drops those
 * that would break a pair, such as a second press or a move of an unknown finger. Positions pass
 * through windowToDrawable() and are remembered, so that releaseAll() can end each open pointer
 * where it was last seen.
 */
#include "engine/render/pointer_translator.h"

#include <SDL.h>

#include <set>

namespace engine {

glm::vec2 windowToDrawable(const glm::vec2& windowPoint, const glm::ivec2& windowSize,
                           const glm::ivec2& drawableSize) {
    // The window size is raised to at least 1 so that nothing divides by zero. An 800 x 600 window
    // with a 1600 x 1200 drawable has scale 2, and the point (100, 50) becomes (200, 1200 - 100) =
    // (200, 1100).
    const glm::vec2 scale =
        glm::vec2(drawableSize) / glm::vec2(glm::max(windowSize, glm::ivec2(1)));
    return {windowPoint.x * scale.x, static_cast<float>(drawableSize.y) - windowPoint.y * scale.y};
}

std::vector<PointerEvent> PointerTranslator::translate(const SDL_Event& event,
                                                       const glm::ivec2& windowSize,
                                                       const glm::ivec2& drawableSize) {
    std::vector<PointerEvent> out;
    auto mouseAt = [&](int x, int y) {
        return windowToDrawable({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f},
                                windowSize, drawableSize);
    };
    auto fingerAt = [&](float x, float y) {
        // SDL gives touch positions as fractions from 0 to 1, so they become window units first.
        return windowToDrawable(glm::vec2(x, y) * glm::vec2(windowSize), windowSize, drawableSize);
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& button = event.button;
            if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) {
                break;
            }
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) {
                break;  // a press without its release (or the reverse) was lost: keep pairs whole
            }
            mouseDown_ = down;
            mousePosition_ = mouseAt(button.x, button.y);
            out.push_back({0, down ? PointerPhase::Press : PointerPhase::Release, mousePosition_});
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) {
                break;
            }
            mousePosition_ = mouseAt(event.motion.x, event.motion.y);
            out.push_back({0, PointerPhase::Move, mousePosition_});
            break;
        case SDL_FINGERDOWN: {
            // A finger already down keeps its id; a second press for it is dropped.
            if (fingers_.count(event.tfinger.fingerId)) {
                break;
            }
            std::set<int> used;
            for (const auto& [finger, state] : fingers_) {
                used.insert(state.pointerId);
            }
            // With ids 1 and 3 in use, the new finger gets 2.
            int id = 1;
            while (used.count(id)) {
                ++id;
            }
            const glm::vec2 position = fingerAt(event.tfinger.x, event.tfinger.y);
            fingers_[event.tfinger.fingerId] = {id, position};
            out.push_back({id, PointerPhase::Press, position});
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto it = fingers_.find(event.tfinger.fingerId);
            if (it == fingers_.end()) {
                break;
            }
            it->second.position = fingerAt(event.tfinger.x, event.tfinger.y);
            const bool up = event.type == SDL_FINGERUP;
            out.push_back({it->second.pointerId, up ? PointerPhase::Release : PointerPhase::Move,
                           it->second.position});
            // Erased after its event is written, because the event reads from the entry; this
            // frees the id.
            if (up) {
                fingers_.erase(it);
            }
            break;
        }
        default:
            break;
    }
    return out;
}

std::vector<PointerEvent> PointerTranslator::releaseAll() {
    std::vector<PointerEvent> out;
    if (mouseDown_) {
        // A real button release that arrives later now matches mouseDown_ and is dropped, so no
        // second release goes out.
        mouseDown_ = false;
        out.push_back({0, PointerPhase::Release, mousePosition_});
    }
    for (const auto& [finger, state] : fingers_) {
        out.push_back({state.pointerId, PointerPhase::Release, state.position});
    }
    fingers_.clear();
    return out;
}

}  // namespace engine
