// The frame pass over the canvases (see ui_frame.h).
#include "engine/ui/ui_frame.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group_control.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/visual.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Inherited {
    float alpha = 1.0f;
    bool blocksInput = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;
};

// The screen-pixel bounds of a local rectangle.
Rect screenBounds(const RectGeometry& geometry) {
    const glm::vec2 corners[4] = {
        applyAffine(geometry.toScreen, geometry.rect.min),
        applyAffine(geometry.toScreen, {geometry.rect.max.x, geometry.rect.min.y}),
        applyAffine(geometry.toScreen, geometry.rect.max),
        applyAffine(geometry.toScreen, {geometry.rect.min.x, geometry.rect.max.y}),
    };
    Rect out{corners[0], corners[0]};
    for (const glm::vec2& c : corners) {
        out.min = glm::min(out.min, c);
        out.max = glm::max(out.max, c);
    }
    return out;
}

Rect intersect(const Rect& a, const Rect& b) {
    Rect out{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    out.max = glm::max(out.max, out.min);
    return out;
}

class Pass {
public:
    explicit Pass(std::vector<UiElement>& out) : out_(out) {}

    void visitCanvas(Canvas& canvas) {
        canvas_ = &canvas;
        const RectGeometry root = geometryOf(canvas.object());
        visit(canvas.object(), root, Inherited{}, true);
    }

private:
    void visit(SceneObject& object, const RectGeometry& parent, Inherited state, bool isRoot) {
        if (!object.isAlive() || !object.isActiveInTree()) {
            return;
        }
        // One look at each component: what kind of interface part it is.
        const LayoutRect* rect = nullptr;
        LayoutGroup* layout = nullptr;
        Button* button = nullptr;
        const ScrollView* scroll = nullptr;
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
                rect = rect ? rect : r;
            } else if (auto* group = dynamic_cast<const GroupControl*>(component)) {
                if (group->enabled()) {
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
                return;  // a canvas inside another canvas's tree draws as a canvas of its own
            }
        }

        RectGeometry geometry = parent;
        if (!isRoot && rect) {
            if (layout) {
                layout->fitContent();
            }
            geometry = childGeometry(parent, *rect);
        }
        if (layout) {
            layout->arrange(geometry.rect);
        }
        if (button) {
            button->updateLook(state.interactable);
        }

        const glm::vec2 unit = glm::vec2(geometry.toScreen[0]);
        const glm::vec2 unitY = glm::vec2(geometry.toScreen[1]);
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

        if (scroll && scroll->m_clip) {
            const Rect bounds = screenBounds(geometry);
            state.clip = state.clipped ? intersect(state.clip, bounds) : bounds;
            state.clipped = true;
        }
        // Children may be added or removed by what runs during the pass (never here, but
        // safely): walk by index over a stable count.
        const std::size_t count = object.childCount();
        for (std::size_t i = 0; i < count && i < object.childCount(); ++i) {
            visit(object.child(i), geometry, state, false);
        }
    }

    std::vector<UiElement>& out_;
    const Canvas* canvas_ = nullptr;
    std::vector<Visual*> visuals_;  // scratch, reused down the tree
};

}  // namespace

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

UiFrame UiFrame::build(const std::vector<Canvas*>& canvases) {
    UiFrame frame;
    Pass pass(frame.elements_);
    for (Canvas* canvas : canvases) {
        if (canvas && canvas->isRunning()) {
            pass.visitCanvas(*canvas);
        }
    }
    return frame;
}

const UiElement* UiFrame::hit(const glm::vec2& screen) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (it->blocksInput && it->visual->catchesPointers() && elementContains(*it, screen)) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace engine
