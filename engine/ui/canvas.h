// The canvas: the root of an interface tree, mapping interface units to screen pixels.
//
// The canvas's own rectangle is the whole screen, origin at the bottom-left. Its scale
// factor (pixels per unit) follows a reference resolution, by one of two rules:
// - `ShortSide` (the default): the side of the screen that is short for the reference sets
//   the scale, factor = min(screen width / reference width, screen height / reference
//   height). The whole reference rectangle is on screen at any shape and as large as it can
//   be; the spare room runs along the other side. A portrait 1080x1920 reference fills a
//   540x960 window (factor 0.5), spans the height of a 1920x1080 window (factor 0.5625, a
//   canvas of 3413x1920 units) and of a square one: a landscape window keeps the interface
//   in proportion, its corners in the corners, and the middle free for play.
// - `MatchWidthOrHeight`: with `m_matchWidthOrHeight` 0 the reference width fills the
//   screen's width, with 1 the reference height fills its height, and values in between
//   blend the two on a logarithmic scale (so 0.5 is the geometric mean). The reference may
//   then overflow the screen (matching width in a landscape window makes it taller than
//   the screen).
// A reference resolution with a side of 0 or less disables scaling (factor 1: units are
// pixels).
//
// Canvases draw in the order of `m_sortOrder`, then in the order they became enabled; a
// later canvas is drawn on top and takes pointers first.
#pragma once

#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace engine {

// How a canvas's scale follows its reference resolution (see Canvas).
enum class CanvasScaling { ShortSide, MatchWidthOrHeight };

class Canvas : public Component {
public:
    glm::vec2 m_referenceResolution{1080.0f, 1920.0f};
    CanvasScaling m_scaleBy = CanvasScaling::ShortSide;
    float m_matchWidthOrHeight = 0.0f;  // 0 to 1; used by `MatchWidthOrHeight` only
    int m_sortOrder = 0;

    // Screen pixels per interface unit, for the current screen.
    float scaleFactor() const;
    // The size of the canvas in its own units (the screen size divided by the scale factor).
    glm::vec2 size() const;
    // The screen size in pixels this canvas lays out for.
    glm::vec2 screenSize() const;

    // The scale factor for a screen and the settings, for tests and tools.
    static float scaleFactorFor(const glm::vec2& screen, const glm::vec2& reference,
                                CanvasScaling rule, float match);

    void onEnabled() override;
    void onDisabled() override;
    void validate();
};

}  // namespace engine
