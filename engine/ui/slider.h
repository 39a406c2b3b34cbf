// A slider: a value between a minimum and a maximum, shown by a fill and a handle, set by
// code or by pressing and dragging along the slider's rectangle.
//
// The fill rectangle's anchors span from the start edge to the value's place and the handle's
// anchors sit at it, so both follow the value at any size. Setting a value clamps it; the
// value-changed listeners run only when it changes.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/notification.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class LayoutRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component, public PointerHandler, public DragHandler {
public:
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    float m_value = 0.0f;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    bool m_interactable = true;
    Handle<LayoutRect> m_fillRect;
    Handle<LayoutRect> m_handleRect;

    float value() const { return m_value; }
    // Clamps to the range; raises `valueChanged` when the value changes.
    void setValue(float value);
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float fraction);
    Notification<float>& valueChanged() { return valueChanged_; }

    void onEnabled() override;
    void onLateFrame() override;
    void onPointerPress(const PointerEvent& event) override;
    void onDragMove(const PointerEvent& event) override;
    void validate();

private:
    void followPointer(const glm::vec2& screen);
    void updateVisuals();

    Notification<float> valueChanged_{"Slider.valueChanged"};
};

}  // namespace engine
