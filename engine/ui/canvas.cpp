// The canvas: its scale factor and its place among the live canvases.
#include "engine/ui/canvas.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Works out how many screen pixels one interface unit takes, and from that the size of the canvas
// in units. scaleFactor and size ask the UiSystem for the screen on each call and store nothing,
// so a resized window or a changed setting counts from the next call. Enabling and disabling the
// component adds it to that system and removes it again.
const auto registeredScaling = [] {
    registerEnum<CanvasScaling>("CanvasScaling",
                                {{"ShortSide", CanvasScaling::ShortSide},
                                 {"MatchWidthOrHeight", CanvasScaling::MatchWidthOrHeight}});
    // The value only gives the constant something to hold. Constants in one file initialize in
    // order, so the enum is registered before the component below.
    return true;
}();

const auto registered = registerComponent<Canvas>("Canvas")
                            .field("referenceResolution", &Canvas::m_referenceResolution)
                            .field("scaleBy", &Canvas::m_scaleBy)
                            .field("matchWidthOrHeight", &Canvas::m_matchWidthOrHeight)
                            .field("sortOrder", &Canvas::m_sortOrder)
                            .validate(&Canvas::validate);

}  // namespace

float Canvas::scaleFactorFor(const glm::vec2& screen, const glm::vec2& reference,
                             CanvasScaling rule, float match) {
    // Written as negated comparisons so that a NaN side also ends here; `<= 0` would let it
    // through.
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f)) {
        return 1.0f;
    }
    // A screen of no size (a minimised window) lays out as one pixel, never as zero.
    const float width = std::max(screen.x, 1.0f);
    const float height = std::max(screen.y, 1.0f);
    const float byWidth = width / reference.x;
    const float byHeight = height / reference.y;
    if (rule == CanvasScaling::ShortSide) {
        return std::min(byWidth, byHeight);
    }
    const float t = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    // Blends the exponents, not the factors: with byWidth 2, byHeight 0.5 and t 0.5 the logarithms
    // 1 and -1 meet at 0, which gives a factor of 1, where a plain average would give 1.25.
    return std::exp2(std::log2(byWidth) + (std::log2(byHeight) - std::log2(byWidth)) * t);
}

glm::vec2 Canvas::screenSize() const {
    return runtime().system<UiSystem>().screenSize();
}

float Canvas::scaleFactor() const {
    return scaleFactorFor(screenSize(), m_referenceResolution, m_scaleBy, m_matchWidthOrHeight);
}

glm::vec2 Canvas::size() const {
    // The screen size is not raised to one pixel here: a screen of zero width gives a canvas of
    // zero width, divided by a factor that is still above zero.
    return screenSize() / scaleFactor();
}

void Canvas::onEnabled() {
    runtime().system<UiSystem>().addCanvas(*this);
}

void Canvas::onDisabled() {
    runtime().system<UiSystem>().removeCanvas(*this);
}

void Canvas::validate() {
    // std::clamp passes NaN through, so it is replaced first. An infinite value also becomes 0,
    // not the nearer end of the range.
    if (!std::isfinite(m_matchWidthOrHeight)) {
        m_matchWidthOrHeight = 0.0f;
    }
    m_matchWidthOrHeight = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
}

}  // namespace engine
