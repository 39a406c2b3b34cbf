// The screen size: the followed window's drawable size, or the size given.
#include "engine/render/screen.h"

#include "engine/physics/camera.h"
#include "engine/render/window.h"

namespace engine {

glm::ivec2 Screen::size() const {
    // The floor of 1 applies to a window's answer as well as to the stored size: a drawable area
    // of 0x0 reads as 1x1, so dividing by the height stays defined.
    return glm::max(window_ ? window_->drawableSize() : size_, glm::ivec2(1));
}

void Screen::setSize(glm::ivec2 pixels) {
    size_ = glm::max(pixels, glm::ivec2(1));
}

void Screen::requestResolution(glm::ivec2 pixels, bool fullScreen) {
    // Raised here because the window branch hands the value straight to SDL, without going through
    // setSize.
    pixels = glm::max(pixels, glm::ivec2(1));
    if (window_) {
        window_->resize(pixels, fullScreen);
    } else {
        setSize(pixels);
    }
}

void Screen::onInput() {
    if (Camera* camera = Camera::main(runtime_)) {
        const glm::ivec2 pixels = size();
        camera->setViewportSize(pixels.x, pixels.y);
    }
}

}  // namespace engine
