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

struct Inherited {
    float alpha = 1.0f;
    bool blocksInput = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;
};

Rect intersect(const Rect& a, const Rect& b) {
    Rect out{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    out.max = glm::max(out.max, out.min);
    return out;
}

class Pass {
public:
    Pass(std::vector<UiElement>& out, std::vector<UiFrame::ButtonLook>& buttons, UiWatch* watch)
        : out_(out), buttons_(buttons), watch_(watch) {}

    void visitCanvas(Canvas& canvas) {
        canvas_ = &canvas;
        if (watch_) {
            watch_->range(UiWatch::kLayout, canvas.m_referenceResolution, canvas.m_sortOrder);
        }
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

        if (watch_) {
            watchParts(object, rect, layout, button, scroll);
        }
        RectGeometry geometry = parent;
        if (!isRoot && rect) {
            if (layout) {
                noteGroupReads(object);
                layout->fitContent();
            }
            geometry = childGeometry(parent, *rect);
        }
        if (layout) {
            noteGroupReads(object);
            layout->arrange(geometry.rect);
        }
        if (button) {
            if (Visual* visual = object.component<Visual>()) {
                button->applyLook(*visual, state.interactable);
                buttons_.push_back({button, visual, state.interactable});
            }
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
            const Rect bounds = screenBounds(geometry.toScreen, geometry.rect);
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

    // Notes what this object's part of the layout and its looks are made from. The group
    // controls were read on the way: they are noted here too.
    void watchParts(const SceneObject& object, const LayoutRect* rect, const LayoutGroup* layout,
                    const Button* button, const ScrollView* scroll) {
        UiWatch& watch = *watch_;
        if (rect) {
            watch.range(UiWatch::kLayout, rect->m_anchorMin, rect->m_size);
            const Transform& transform = object.transform();
            watch.range(UiWatch::kLayout, transform.localRotation(), transform.localScale());
        }
        for (const auto& owned : object.components()) {
            if (const auto* group = dynamic_cast<const GroupControl*>(owned.get())) {
                watch.range(UiWatch::kLayout, group->m_alpha, group->m_blocksInput);
            }
        }
        if (layout) {
            layout->watchFields(watch);
        }
        if (button) {
            watch.field(UiWatch::kLook, button->m_interactable);
            watch.range(UiWatch::kLook, button->m_normalColor, button->m_disabledColor);
        }
        if (scroll) {
            watch.field(UiWatch::kLayout, scroll->m_clip);
        }
        for (const Visual* visual : visuals_) {
            watch.field(UiWatch::kLayout, visual->m_raycastTarget);
            visual->watchLook(watch);
        }
    }

    // Notes what a layout group is about to read of its children: what their sizes derive
    // from and their pivots. (The anchored position it only writes.)
    void noteGroupReads(const SceneObject& object) {
        if (!watch_) {
            return;
        }
        for (const auto& child : object.children()) {
            if (const LayoutRect* rect = child->component<LayoutRect>()) {
                watch_->range(UiWatch::kGroupReads, rect->m_anchorMin, rect->m_pivot);
                watch_->field(UiWatch::kGroupReads, rect->m_size);
            }
        }
    }

    std::vector<UiElement>& out_;
    std::vector<UiFrame::ButtonLook>& buttons_;
    UiWatch* watch_;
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

bool overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

UiFrame UiFrame::build(const std::vector<Canvas*>& canvases, UiWatch* watch) {
    UiFrame frame;
    Pass pass(frame.elements_, frame.buttons_, watch);
    for (Canvas* canvas : canvases) {
        if (canvas && canvas->isRunning()) {
            pass.visitCanvas(*canvas);
        }
    }
    return frame;
}

void UiFrame::refreshLooks() const {
    for (const ButtonLook& look : buttons_) {
        look.button->applyLook(*look.visual, look.interactable);
    }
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
