// One pass over every canvas: where each element is, how opaque, whether it takes input.
//
// The pass walks each enabled canvas's tree depth first, parents before children and
// siblings in order (so later elements draw on top and are hit first). On the way down it
// multiplies the group controls' alphas and flags, arranges layout groups, intersects the
// clip rectangles of scroll views, and updates the looks of buttons. The drawing and the
// pointer hit test both read its result, so what is drawn is exactly what is hit.
//
// The frame keeps a node for every object the pass visited, in the order visited, with what
// the pass handed down to it (its parent's geometry, the groups' opacity, flags and clip):
// a node's branch (the node and the nodes after it up to its `end`) owns a run of elements
// and buttons, so one branch can be laid out again in place (`layOutBranch`) while the
// objects of the frame stay what they were (same structure revision). What it makes then
// is what the whole pass would make for that branch from the same fields.
#pragma once

#include "engine/ui/layout_rect.h"

#include <cstdint>
#include <vector>

namespace engine {

class Button;
class Canvas;
class LayoutGroup;
class SceneObject;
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

// What the pass hands down to an object from above it.
struct UiInherited {
    float alpha = 1.0f;
    bool blocksInput = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;
};

// One object the pass visited.
struct UiNode {
    SceneObject* object = nullptr;
    const Canvas* canvas = nullptr;
    std::int32_t parent = -1;  // the node above it; -1 at a canvas's root
    std::uint32_t end = 0;     // one past the last node of its branch
    std::uint32_t firstElement = 0;
    std::uint32_t ownElements = 0;  // its own elements (from `firstElement`)
    std::uint32_t endElement = 0;   // one past the last element of its branch
    std::uint32_t firstButton = 0;
    std::uint32_t endButton = 0;
    RectGeometry parentGeometry;  // as handed down
    UiInherited inherited;        // as handed down
    bool isRoot = false;
    // The running layout group that places its children (and, fitting its content, sets
    // its own size from theirs: then its rectangle can change from below), or none.
    LayoutGroup* layout = nullptr;
    // Whether that group fitted its content when the pass laid it out (once it stops, its
    // parent's group sets its size again).
    bool fitted = false;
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
    // Lays out the branch of one node again from what was handed down to it, noting into
    // `watch` (when given) with the frame's node numbers. False when the branch's objects
    // are no longer those of the frame (nothing is changed then).
    bool layOutBranch(std::uint32_t node, UiWatch* watch);

    const std::vector<UiElement>& elements() const { return elements_; }
    const std::vector<UiNode>& nodes() const { return nodes_; }
    // The topmost element at a screen point whose visual catches pointers and whose groups
    // block input, or nullptr.
    const UiElement* hit(const glm::vec2& screen) const;
    // Gives the buttons of the frame their looks again, as the pass did (a press or a release
    // changes a button's look, not the layout): for a frame kept while its objects are.
    void refreshLooks() const;

private:
    std::vector<UiElement> elements_;
    std::vector<ButtonLook> buttons_;
    std::vector<UiNode> nodes_;
};

// Whether a screen point lies inside an element's rectangle and clip.
bool elementContains(const UiElement& element, const glm::vec2& screen);
// The screen-pixel bounds of a rectangle in an element's local units.
Rect screenBounds(const glm::mat3& toScreen, const Rect& local);
// Whether two rectangles share some area.
bool overlaps(const Rect& a, const Rect& b);

}  // namespace engine
