// The frame pass over the canvases (see ui_frame.h).
#include "engine/ui/ui_frame.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group_control.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_watch.h"
#include "engine/ui/visual.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Inherited = UiInherited;

// Walks the trees of the running canvases parent first and flattens them into lists of nodes,
// drawable elements and buttons. Geometry, opacity, input flags and clipping pass down by value,
// so siblings don't affect each other. A node records the spans its subtree fills in the lists,
// which lets one branch be laid out again and copied over its old place while its shape is
// unchanged. Element order is drawing order, so hit testing searches from the end. An optional
// watch is told which fields the pass reads.
Rect intersect(const Rect& a, const Rect& b) {
    Rect out{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    out.max = glm::max(out.max, out.min);
    return out;
}

// Appends to lists owned by the caller. The base numbers are 0 for a whole frame; for a branch
// they are added to list positions, so that the nodes carry frame-wide numbers.
class Pass {
public:
    Pass(std::vector<UiElement>& out, std::vector<UiFrame::ButtonLook>& buttons,
         std::vector<UiNode>& nodes, UiWatch* watch)
        : out_(out), buttons_(buttons), nodes_(nodes), watch_(watch) {}

    void visitCanvas(Canvas& canvas) {
        canvas_ = &canvas;
        if (watch_) {
            // The root's node isn't appended yet, so the next free number is the one visit will
            // give it.
            watch_->at(nodeNumber(), UiWatch::kCanvas);
            watch_->range(UiWatch::kLayout, canvas.m_referenceResolution, canvas.m_sortOrder);
        }
        const RectGeometry root = geometryOf(canvas.object());
        visit(canvas.object(), root, Inherited{}, true, -1);
    }

    // Lays out one branch of a frame again: the numbers it gives start at the branch's own.
    void visitBranch(const UiNode& node, std::uint32_t number) {
        nodeBase_ = number;
        elementBase_ = node.firstElement;
        buttonBase_ = node.firstButton;
        canvas_ = node.canvas;
        // Starts from the geometry and inherited state saved at the last layout, so the result is
        // right only while nothing above the branch has changed.
        visit(*node.object, node.parentGeometry, node.inherited, node.isRoot, node.parent);
    }

private:
    std::uint32_t nodeNumber() const {
        return nodeBase_ + static_cast<std::uint32_t>(nodes_.size());
    }

    void visit(SceneObject& object, const RectGeometry& parent, Inherited state, bool isRoot,
               std::int32_t parentNode) {
        // Inactive objects leave no node, so switching one on or off changes the node count of the
        // branches around it.
        if (!object.isAlive() || !object.isActiveInTree()) {
            return;
        }
        // Saved before this object's own group controls are applied, because a later branch layout
        // applies them again. Storing the result would turn an alpha of 0.5 into 0.25 on the
        // second run.
        const Inherited handed = state;
        // One look at each component: what kind of interface part it is.
        const LayoutRect* rect = nullptr;
        LayoutGroup* layout = nullptr;
        Button* button = nullptr;
        const ScrollView* scroll = nullptr;
        // This list is shared by the whole descent and is cleared again by the first child
        // visited, so all use of it must come before the recursion.
        visuals_.clear();
        for (const auto& owned : object.components()) {
            Component* component = owned.get();
            if (!component->isAlive()) {
                continue;
            }
            if (auto* visual = dynamic_cast<Visual*>(component)) {
                if (visual->isRunning()) {
                    visuals_.push_back(visual);
                }
            } else if (auto* r = dynamic_cast<const LayoutRect*>(component)) {
                // The first layout rectangle wins; for layout groups, buttons and scroll views
                // below, it is the first running one.
                rect = rect ? rect : r;
            } else if (auto* group = dynamic_cast<const GroupControl*>(component)) {
                if (group->enabled()) {
                    // Alpha multiplies down the tree, so 0.5 inside 0.5 gives 0.25. The flags can
                    // only be switched off: a child group can't restore input that an ancestor
                    // blocks.
                    state.alpha *= group->m_alpha;
                    state.blocksInput = state.blocksInput && group->m_blocksInput;
                    state.interactable = state.interactable && group->m_interactable;
                }
            } else if (auto* l = dynamic_cast<LayoutGroup*>(component)) {
                layout = layout || !l->isRunning() ? layout : l;
            } else if (auto* b = dynamic_cast<Button*>(component)) {
                button = button || !b->isRunning() ? button : b;
            } else if (auto* v = dynamic_cast<const ScrollView*>(component)) {
                scroll = scroll || !v->isRunning() ? scroll : v;
            } else if (auto* nested = dynamic_cast<const Canvas*>(component);
                       nested && !isRoot && nested->enabled()) {
                // Leaves before a node is appended, so neither the nested canvas nor its children
                // appear under this one.
                return;  // a canvas inside another canvas's tree draws as a canvas of its own
            }
        }

        // The number is frame-wide while the index is a position in this pass's list. When branch
        // 12 is laid out again, its first node has number 12 and index 0.
        const std::uint32_t number = nodeNumber();
        const std::size_t index = nodes_.size();
        {
            UiNode node;
            node.object = &object;
            node.canvas = canvas_;
            node.parent = parentNode;
            node.firstElement = elementBase_ + static_cast<std::uint32_t>(out_.size());
            node.firstButton = buttonBase_ + static_cast<std::uint32_t>(buttons_.size());
            node.parentGeometry = parent;
            node.inherited = handed;
            node.isRoot = isRoot;
            node.layout = layout;
            node.fitted = layout && layout->m_fitContent;
            // Appended before the children so that parents precede their descendants. The ends of
            // its spans aren't known yet and are filled in after the recursion.
            nodes_.push_back(node);
        }
        if (watch_) {
            watchParts(number, object, rect, layout, button, scroll);
        }
        RectGeometry geometry = parent;
        // The root keeps the geometry it was given, since the canvas determines it rather than a
        // layout rectangle.
        if (!isRoot && rect) {
            if (layout) {
                noteGroupReads(number, object);
                // Fitting has to come before childGeometry, which turns this object's rectangle
                // into its final place.
                layout->fitContent();
            }
            geometry = childGeometry(parent, *rect);
        }
        if (layout) {
            noteGroupReads(number, object);
            // Arranging needs the finished rectangle, and must precede the recursion because the
            // children's geometry is computed from the positions it writes.
            layout->arrange(geometry.rect);
        }
        if (button) {
            if (Visual* visual = object.component<Visual>()) {
                // The look is applied before the visual is drawn from. The pair is kept with its
                // flag, so refreshLooks can repeat this without a walk.
                button->applyLook(*visual, state.interactable);
                buttons_.push_back({button, visual, state.interactable});
            }
        }

        const glm::vec2 unit = glm::vec2(geometry.toScreen[0]);
        const glm::vec2 unitY = glm::vec2(geometry.toScreen[1]);
        // The square root of the area scale, which rotation doesn't change. Axes scaled by 2 and 8
        // give 4.
        const float pixelsPerUnit = std::sqrt(std::abs(unit.x * unitY.y - unit.y * unitY.x));
        for (Visual* visual : visuals_) {
            UiElement element;
            element.visual = visual;
            element.canvas = canvas_;
            element.geometry = geometry;
            element.alpha = state.alpha;
            element.blocksInput = state.blocksInput;
            element.interactable = state.interactable;
            element.clipped = state.clipped;
            element.clip = state.clip;
            element.pixelsPerUnit = pixelsPerUnit;
            out_.push_back(element);
        }
        nodes_[index].ownElements = static_cast<std::uint32_t>(visuals_.size());

        // Set after this object's own elements were appended, so a scroll view clips its
        // descendants and not its own visuals.
        if (scroll && scroll->m_clip) {
            const Rect bounds = screenBounds(geometry.toScreen, geometry.rect);
            // Nested clips can only shrink. If they lie apart, such as 0 to 100 and 150 to 200
            // across, the result is an empty area at 150.
            state.clip = state.clipped ? intersect(state.clip, bounds) : bounds;
            state.clipped = true;
        }
        // Children may be added or removed by what runs during the pass (never here, but
        // safely): walk by index over a stable count.
        const std::size_t count = object.childCount();
        for (std::size_t i = 0; i < count && i < object.childCount(); ++i) {
            visit(object.child(i), geometry, state, false, static_cast<std::int32_t>(number));
        }
        // Looked up by index again, since appending the descendants may have moved the list's
        // storage.
        UiNode& node = nodes_[index];
        // One past the last descendant, so the subtree is the range from number up to but not
        // including end.
        node.end = nodeNumber();
        node.endElement = elementBase_ + static_cast<std::uint32_t>(out_.size());
        node.endButton = buttonBase_ + static_cast<std::uint32_t>(buttons_.size());
    }

    // Notes what this object's part of the layout and its looks are made from. The group
    // controls were read on the way: they are noted here too.
    void watchParts(std::uint32_t number, const SceneObject& object, const LayoutRect* rect,
                    const LayoutGroup* layout, const Button* button, const ScrollView* scroll) {
        // Must be called only with a watch present. It also relies on the visuals list still
        // holding this object's own visuals.
        UiWatch& watch = *watch_;
        if (rect) {
            watch.at(number, UiWatch::kRect);
            watch.range(UiWatch::kLayout, rect->m_anchorMin, rect->m_size);
            const Transform& transform = object.transform();
            watch.at(number, UiWatch::kTransform);
            watch.range(UiWatch::kLayout, transform.localRotation(), transform.localScale());
        }
        watch.at(number, UiWatch::kGroups);
        for (const auto& owned : object.components()) {
            // Disabled groups are noted too, though they had no effect on the inherited state.
            if (const auto* group = dynamic_cast<const GroupControl*>(owned.get())) {
                watch.range(UiWatch::kLayout, group->m_alpha, group->m_blocksInput);
            }
        }
        if (scroll) {
            watch.field(UiWatch::kLayout, scroll->m_clip);
        }
        for (const Visual* visual : visuals_) {
            watch.field(UiWatch::kLayout, visual->m_raycastTarget);
        }
        if (layout) {
            watch.at(number, UiWatch::kArrangement);
            layout->watchFields(watch);
        }
        watch.at(number, UiWatch::kLooks);
        if (button) {
            watch.field(UiWatch::kLook, button->m_interactable);
            watch.range(UiWatch::kLook, button->m_normalColor, button->m_disabledColor);
        }
        for (const Visual* visual : visuals_) {
            visual->watchLook(watch);
        }
    }

    // Notes what a layout group is about to read of its children: what their sizes derive
    // from and their pivots. (The anchored position it only writes.)
    void noteGroupReads(std::uint32_t number, const SceneObject& object) {
        if (!watch_) {
            return;
        }
        watch_->at(number, UiWatch::kArrangement);
        for (const auto& child : object.children()) {
            if (const LayoutRect* rect = child->component<LayoutRect>()) {
                watch_->range(UiWatch::kGroupReads, rect->m_anchorMin, rect->m_pivot);
                watch_->field(UiWatch::kGroupReads, rect->m_size);
            }
        }
    }

    std::vector<UiElement>& out_;
    std::vector<UiFrame::ButtonLook>& buttons_;
    std::vector<UiNode>& nodes_;
    UiWatch* watch_;
    const Canvas* canvas_ = nullptr;
    std::uint32_t nodeBase_ = 0;
    std::uint32_t elementBase_ = 0;
    std::uint32_t buttonBase_ = 0;
    std::vector<Visual*> visuals_;  // scratch, reused down the tree
};

}  // namespace

// Tests in the element's own space, so rotated and scaled elements are hit exactly, whereas the
// clip is an upright screen rectangle. A matrix flattened to almost no area can't be inverted and
// counts as not hit.
bool elementContains(const UiElement& element, const glm::vec2& screen) {
    if (element.clipped && !element.clip.contains(screen)) {
        return false;
    }
    const glm::mat3& m = element.geometry.toScreen;
    if (std::abs(glm::determinant(m)) < 1e-12f) {
        return false;
    }
    const glm::vec2 local = applyAffine(glm::inverse(m), screen);
    return element.geometry.rect.contains(local);
}

// All four corners are needed because rotation can make any of them the outermost. A 10 by 10
// square turned by 45 degrees gets bounds about 14.1 wide.
Rect screenBounds(const glm::mat3& toScreen, const Rect& local) {
    const glm::vec2 corners[4] = {
        applyAffine(toScreen, local.min),
        applyAffine(toScreen, {local.max.x, local.min.y}),
        applyAffine(toScreen, local.max),
        applyAffine(toScreen, {local.min.x, local.max.y}),
    };
    Rect out{corners[0], corners[0]};
    for (const glm::vec2& c : corners) {
        out.min = glm::min(out.min, c);
        out.max = glm::max(out.max, c);
    }
    return out;
}

// The comparisons are strict, so rectangles that merely share an edge, such as 0 to 10 and 10 to
// 20, don't overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// One pass serves all the canvases, so numbering runs on from one to the next. Their order in the
// list is the drawing order; null and stopped ones are skipped.
UiFrame UiFrame::build(const std::vector<Canvas*>& canvases, UiWatch* watch) {
    UiFrame frame;
    Pass pass(frame.elements_, frame.buttons_, frame.nodes_, watch);
    for (Canvas* canvas : canvases) {
        if (canvas && canvas->isRunning()) {
            pass.visitCanvas(*canvas);
        }
    }
    return frame;
}

// Works in separate lists and replaces the old entries only if the branch kept its shape. On false
// the frame's lists are untouched, but arranging and button looks have already been applied to the
// scene.
bool UiFrame::layOutBranch(std::uint32_t number, UiWatch* watch) {
    if (number >= nodes_.size()) {
        return false;
    }
    // Taken as a copy because the entry itself is overwritten below while its start positions are
    // still needed.
    const UiNode kept = nodes_[number];
    std::vector<UiElement> elements;
    std::vector<ButtonLook> buttons;
    std::vector<UiNode> nodes;
    elements.reserve(kept.endElement - kept.firstElement);
    nodes.reserve(kept.end - number);
    Pass pass(elements, buttons, nodes, watch);
    pass.visitBranch(kept, number);
    // A branch at 5 ending at 9 must yield exactly 4 nodes. Any other count would shift the
    // numbers stored in the nodes outside it.
    if (nodes.size() != kept.end - number ||
        elements.size() != kept.endElement - kept.firstElement ||
        buttons.size() != kept.endButton - kept.firstButton) {
        return false;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Equal totals aren't enough: one child may have replaced another, or a visual may have
        // moved between two objects.
        if (nodes[i].object != nodes_[number + i].object ||
            nodes[i].ownElements != nodes_[number + i].ownElements) {
            return false;
        }
    }
    std::copy(nodes.begin(), nodes.end(), nodes_.begin() + number);
    std::copy(elements.begin(), elements.end(), elements_.begin() + kept.firstElement);
    std::copy(buttons.begin(), buttons.end(), buttons_.begin() + kept.firstButton);
    return true;
}

// Uses the interactable flags and pointers from the last layout, so those buttons and visuals must
// still exist.
void UiFrame::refreshLooks() const {
    for (const ButtonLook& look : buttons_) {
        look.button->applyLook(*look.visual, look.interactable);
    }
}

// Returns the topmost match, or null. The pointer refers into the element list, so it is valid
// only as long as the frame and that list stay as they are.
const UiElement* UiFrame::hit(const glm::vec2& screen) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (it->blocksInput && it->visual->catchesPointers() && elementContains(*it, screen)) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace engine
