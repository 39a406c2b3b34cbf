// Sliders: a clamped value, its fill and handle, and pointer input along the rectangle.
#include "engine/ui/slider.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout_rect.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps a value within a range and shows it by moving the anchors of a fill and a handle. A press
// or drag becomes a fraction of the slider's rectangle in followPointer(), then a value in
// setNormalizedValue(), and ends in setValue(), which clamps, updates the visuals and raises the
// change event. Values written straight to the field skip that path: updateVisuals() picks them up
// when the slider is enabled and on each late frame, without an event.
const auto registeredDirection = [] {
    registerEnum<SliderDirection>("SliderDirection",
                                  {{"LeftToRight", SliderDirection::LeftToRight},
                                   {"RightToLeft", SliderDirection::RightToLeft},
                                   {"BottomToTop", SliderDirection::BottomToTop},
                                   {"TopToBottom", SliderDirection::TopToBottom}});
    return true;
}();

const auto registered = registerComponent<Slider>("Slider")
                            .field("minimum", &Slider::m_minimum)
                            .field("maximum", &Slider::m_maximum)
                            .field("value", &Slider::m_value)
                            .field("direction", &Slider::m_direction)
                            .field("interactable", &Slider::m_interactable)
                            .field("fillRect", &Slider::m_fillRect)
                            .field("handleRect", &Slider::m_handleRect)
                            .operation("setValue", &Slider::setValue)
                            .validate(&Slider::validate);

bool vertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}
// Interface y points up, so TopToBottom runs against its axis just as RightToLeft does.
bool reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

void Slider::validate() {
    if (!std::isfinite(m_minimum)) {
        m_minimum = 0.0f;
    }
    if (!std::isfinite(m_maximum)) {
        m_maximum = 1.0f;
    }
    // The limits must be in order before the value is clamped, since std::clamp requires low not
    // above high. A range of 5 to -5 becomes -5 to 5.
    if (m_maximum < m_minimum) {
        std::swap(m_minimum, m_maximum);
    }
    m_value = std::isfinite(m_value) ? std::clamp(m_value, m_minimum, m_maximum) : m_minimum;
}

void Slider::setValue(float value) {
    if (!std::isfinite(value)) {
        return;
    }
    // Limits written directly may be out of order; taking the larger as upper bound keeps
    // std::clamp valid, and such a range collapses to the minimum.
    const float clamped = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    const bool changed = clamped != m_value;
    m_value = clamped;
    updateVisuals();
    if (changed) {
        // Raised last and only on a real change, so listeners find the value and the visuals
        // already updated.
        valueChanged_.raise(m_value);
    }
}

float Slider::normalizedValue() const {
    const float range = m_maximum - m_minimum;
    // An empty or inverted range gives 0 instead of dividing by it. For 10 to 30, a value of 15
    // gives 0.25.
    return range > 0.0f ? std::clamp((m_value - m_minimum) / range, 0.0f, 1.0f) : 0.0f;
}

void Slider::setNormalizedValue(float fraction) {
    setValue(m_minimum + (m_maximum - m_minimum) * std::clamp(fraction, 0.0f, 1.0f));
}

// Sets anchors only, as fractions of the parent, so each part's own size and offset still apply.
// At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, and the handle's two anchors
// meet at 0.25 or 0.75. The other axis stays stretched from 0 to 1.
void Slider::updateVisuals() {
    const float t = normalizedValue();
    const int axis = vertical(m_direction) ? 1 : 0;
    const bool back = reversed(m_direction);
    if (LayoutRect* fill = m_fillRect.get()) {
        glm::vec2 low(0.0f);
        glm::vec2 high(1.0f);
        if (back) {
            low[axis] = 1.0f - t;
        } else {
            high[axis] = t;
        }
        fill->setAnchors(low, high);
    }
    if (LayoutRect* handle = m_handleRect.get()) {
        glm::vec2 low(0.0f);
        glm::vec2 high(1.0f);
        low[axis] = high[axis] = back ? 1.0f - t : t;
        handle->setAnchors(low, high);
    }
}

void Slider::onEnabled() {
    updateVisuals();
}

// Keeps the fill and handle in step with a value written to the field directly.
void Slider::onLateFrame() {
    updateVisuals();
}

void Slider::followPointer(const glm::vec2& screen) {
    const LayoutRect* own = object().component<LayoutRect>();
    glm::vec2 local(0.0f);
    if (!m_interactable || !own || !own->screenToLocal(screen, local)) {
        return;
    }
    const Rect rect = own->rect();
    const int axis = vertical(m_direction) ? 1 : 0;
    const float length = rect.size()[axis];
    // Written as a negation so that a NaN length is turned away along with zero and negative ones.
    if (!(length > 0.0f)) {
        return;
    }
    // Local units are relative to the pivot, so the lower edge is subtracted first. On a rectangle
    // from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75, or 0.25 when reversed. Beyond the
    // edges the fraction leaves 0 to 1 and setNormalizedValue() clamps it.
    float t = (local[axis] - rect.min[axis]) / length;
    if (reversed(m_direction)) {
        t = 1.0f - t;
    }
    setNormalizedValue(t);
}

// The value jumps to the pressed point at once. Drags use the same absolute mapping, so no start
// position has to be kept.
void Slider::onPointerPress(const PointerEvent& event) {
    followPointer(event.position);
}

void Slider::onDragMove(const PointerEvent& event) {
    followPointer(event.position);
}

}  // namespace engine
