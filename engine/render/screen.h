// Screen: the size in pixels of the picture a frame is seen at, the one size that the main
// camera's rays and the interface's layout both go by.
//
// With a window it follows the window's drawable size (read when asked, so a resize counts
// from the next frame's input stage on). Without one (headless runs, tests) it is the size
// it was given: 540x960, portrait, until `setSize` (the app passes `--size`), so a headless
// run sees the screen a window of that size would show.
//
// Its input stage gives the size to the main camera as its viewport. That must happen
// before pointer events become camera rays: the screen's rank comes before the input
// system's, whichever was made first (see the order at the top of engine/scene/runtime.h).
#pragma once

#include "engine/scene/runtime.h"

#include <glm/glm.hpp>

namespace engine {

class Window;

class Screen : public System {
public:
    static constexpr glm::ivec2 kDefaultSize{540, 960};

    explicit Screen(Runtime& runtime) : runtime_(runtime) {}

    // Pixels; never less than 1 a side.
    glm::ivec2 size() const;
    // The size while no window is followed; sides below 1 count as 1.
    void setSize(glm::ivec2 pixels);
    // Follows this window's drawable size from now on (none: back to the set size). The
    // window must outlive the runtime.
    void follow(Window* window) { window_ = window; }
    // Asks for a screen of this size, windowed or full screen: a followed window is resized
    // (the size counts once the window system grants it, at once on most desktops); without
    // a window, the size is set. Sides below 1 count as 1.
    void requestResolution(glm::ivec2 pixels, bool fullScreen);

    void onInput() override;

private:
    Runtime& runtime_;
    Window* window_ = nullptr;
    glm::ivec2 size_ = kDefaultSize;
};

}  // namespace engine
