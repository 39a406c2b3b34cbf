// The canvas: the root of an interface tree, mapping interface units to screen pixels.
//
// The canvas's own rectangle is the whole screen, origin at the bottom-left. Its scale
// factor follows a reference resolution: with `m_matchWidthOrHeight` 0 the reference width
// fills the screen's width, with 1 the reference height fills its height, and values in
// between blend the two on a logarithmic scale (so 0.5 is the geometric mean). A reference
// resolution with a side of 0 or less disables scaling (factor 1: units are pixels).
//
// Canvases draw in the order of `m_sortOrder`, then in the order they became enabled; a
// later canvas is drawn on top and takes pointers first.
#pragma once

#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace engine {

class Canvas : public Component {
public:
    glm::vec2 m_referenceResolution{1080.0f, 1920.0f};
    float m_matchWidthOrHeight = 0.0f;
    int m_sortOrder = 0;

    // Interface units per screen pixel, inverted: pixels per unit, for the current screen.
    float scaleFactor() const;
    // The size of the canvas in its own units (the screen size divided by the scale factor).
    glm::vec2 size() const;
    // The screen size in pixels this canvas lays out for.
    glm::vec2 screenSize() const;

    // The scale factor for a screen and the settings, for tests and tools.
    static float scaleFactorFor(const glm::vec2& screen, const glm::vec2& reference, float match);

    void onEnabled() override;
    void onDisabled() override;
    void validate();
};

}  // namespace engine
