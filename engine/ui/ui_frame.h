// One pass over every canvas: where each element is, how opaque, whether it takes input.
//
// The pass walks each enabled canvas's tree depth first, parents before children and
// siblings in order (so later elements draw on top and are hit first). On the way down it
// multiplies the group controls' alphas and flags, arranges layout groups, intersects the
// clip rectangles of scroll views, and updates the looks of buttons. The drawing and the
// pointer hit test both read its result, so what is drawn is exactly what is hit.
#pragma once

#include "engine/ui/layout_rect.h"

#include <vector>

namespace engine {

class Button;
class Canvas;
class UiWatch;
class Visual;

struct UiElement {
    Visual* visual = nullptr;
    const Canvas* canvas = nullptr;
    RectGeometry geometry;
    float alpha = 1.0f;          // product of the group alphas above (not the visual's own)
    bool blocksInput = true;     // every group above blocks input
    bool interactable = true;    // every group above is interactable
    bool clipped = false;        // inside a clipping scroll view
    Rect clip;                   // in screen pixels, when clipped
    float pixelsPerUnit = 1.0f;  // screen pixels per local unit (for text sharpness)
};

class UiFrame {
public:
    // A button of the frame with the visual it tints.
    struct ButtonLook {
        Button* button;
        Visual* visual;
        bool interactable;  // every group above is interactable
    };

    // Lays out the canvases given, in drawing order. With a watch, every field the layout
    // and the triangles are made from is noted in it (see ui_watch.h).
    static UiFrame build(const std::vector<Canvas*>& canvases, UiWatch* watch = nullptr);

    const std::vector<UiElement>& elements() const { return elements_; }
    // The topmost element at a screen point whose visual catches pointers and whose groups
    // block input, or nullptr.
    const UiElement* hit(const glm::vec2& screen) const;
    // Gives the buttons of the frame their looks again, as the pass did (a press or a release
    // changes a button's look, not the layout): for a frame kept while its objects are.
    void refreshLooks() const;

private:
    std::vector<UiElement> elements_;
    std::vector<ButtonLook> buttons_;
};

// Whether a screen point lies inside an element's rectangle and clip.
bool elementContains(const UiElement& element, const glm::vec2& screen);
// The screen-pixel bounds of a rectangle in an element's local units.
Rect screenBounds(const glm::mat3& toScreen, const Rect& local);
// Whether two rectangles share some area.
bool overlaps(const Rect& a, const Rect& b);

}  // namespace engine
