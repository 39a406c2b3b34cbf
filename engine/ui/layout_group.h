// Layout groups: place the children of an object in a row, a column or a grid.
//
// A group arranges its active children that have a layout rectangle, in sibling order, each
// time the canvas lays out: it anchors each child at its own top-left corner and sets the
// child's anchored position (and, when asked, its size); the child's pivot is kept. With
// `m_fitContent` the group's own size along the direction of growth is set to what its
// children need (its anchors must not stretch along that direction), which is what a list
// inside a scroll view wants.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/alignment.h"
#include "engine/ui/layout_rect.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

class UiWatch;

class LayoutGroup : public Component {
public:
    glm::vec4 m_padding{0.0f};  // left, right, top, bottom
    Alignment m_childAlignment = Alignment::UpperLeft;
    bool m_fitContent = false;

    // Sets the group's own size when fitting its content; the pass calls it before placing
    // the group itself.
    void fitContent();
    // Places the children inside the group's rectangle (its own local units).
    void arrange(const Rect& own);
    // Notes the fields its arrangement is made from (see ui_watch.h); a layout type with
    // fields of its own adds them after the base's.
    virtual void watchFields(UiWatch& watch) const;

protected:
    struct Child {
        LayoutRect* rect;
        glm::vec2 size;  // its current size in the group's units
    };
    std::vector<Child> children(const Rect& own) const;
    // Puts a child's rectangle at `topLeft` (group local units, y up) with `size`.
    static void placeChild(LayoutRect& child, const Rect& own, const glm::vec2& topLeft,
                           const glm::vec2& size);

    // The space the children need inside the padding.
    virtual glm::vec2 contentSize(const std::vector<Child>& children, const Rect& own) const = 0;
    virtual void place(const std::vector<Child>& children, const Rect& own) = 0;
    // Which of the group's own dimensions fitting sets (x, y).
    virtual glm::bvec2 fitsAxes() const = 0;
};

// A row (horizontal) or a column (vertical) with a fixed spacing.
class LinearLayout : public LayoutGroup {
public:
    float m_spacing = 0.0f;
    // Stretch every child across the group (its height in a row, its width in a column).
    bool m_stretchAcross = false;

    void watchFields(UiWatch& watch) const override;

protected:
    explicit LinearLayout(int axis) : axis_(axis) {}
    glm::vec2 contentSize(const std::vector<Child>& children, const Rect& own) const override;
    void place(const std::vector<Child>& children, const Rect& own) override;
    glm::bvec2 fitsAxes() const override { return {axis_ == 0, axis_ == 1}; }

private:
    int axis_;  // 0: along x, 1: along y (top to bottom)
};

class HorizontalLayout : public LinearLayout {
public:
    HorizontalLayout() : LinearLayout(0) {}
};

class VerticalLayout : public LinearLayout {
public:
    VerticalLayout() : LinearLayout(1) {}
};

// Cells of one size, left to right, then top to bottom.
class GridLayout : public LayoutGroup {
public:
    glm::vec2 m_cellSize{100.0f, 100.0f};
    glm::vec2 m_spacing{0.0f};
    // Cells per row; 0: as many as fit in the group's width.
    int m_columns = 0;

    int columnsFor(const Rect& own, std::size_t count) const;
    void watchFields(UiWatch& watch) const override;

protected:
    glm::vec2 contentSize(const std::vector<Child>& children, const Rect& own) const override;
    void place(const std::vector<Child>& children, const Rect& own) override;
    glm::bvec2 fitsAxes() const override { return {false, true}; }
};

}  // namespace engine
