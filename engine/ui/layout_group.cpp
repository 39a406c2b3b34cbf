// Layout groups: rows, columns and grids of child rectangles.
#include "engine/ui/layout_group.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_watch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Sizes and places the children of a group by rewriting their layout rectangles. fitContent
// measures the children with the subclass's contentSize and writes the group's own size; arrange,
// which has to come after it to use that size, collects the children again and passes them to the
// subclass's place, which works out a top-left corner for each and calls placeChild. Both place
// methods call contentSize for the block's extent, so measuring and placing share one set of
// rules.
const auto registeredBase = registerComponent<LayoutGroup>("LayoutGroup")
                                .field("padding", &LayoutGroup::m_padding)
                                .field("childAlignment", &LayoutGroup::m_childAlignment)
                                .field("fitContent", &LayoutGroup::m_fitContent);
const auto registeredLinear = registerComponent<LinearLayout>("LinearLayout")
                                  .inherits<LayoutGroup>()
                                  .field("spacing", &LinearLayout::m_spacing)
                                  .field("stretchAcross", &LinearLayout::m_stretchAcross);
const auto registeredHorizontal =
    registerComponent<HorizontalLayout>("HorizontalLayout").inherits<LinearLayout>();
const auto registeredVertical =
    registerComponent<VerticalLayout>("VerticalLayout").inherits<LinearLayout>();
const auto registeredGrid = registerComponent<GridLayout>("GridLayout")
                                .inherits<LayoutGroup>()
                                .field("cellSize", &GridLayout::m_cellSize)
                                .field("spacing", &GridLayout::m_spacing)
                                .field("columns", &GridLayout::m_columns);

glm::vec2 paddingSize(const glm::vec4& padding) {
    return {padding.x + padding.y, padding.z + padding.w};
}

}  // namespace

std::vector<LayoutGroup::Child> LayoutGroup::children(const Rect& own) const {
    std::vector<Child> out;
    for (const auto& child : object().children()) {
        if (!child->isAlive() || !child->activeFlag()) {
            continue;
        }
        if (LayoutRect* rect = child->component<LayoutRect>()) {
            // The size is resolved against the group, so a child with spread anchors reports its
            // real extent: anchors 0 and 1 with m_size -20 in a group 300 wide give 280.
            // placeChild then stores a fixed size in its place.
            const RectPlacement placed =
                placeRect(own, rect->m_anchorMin, rect->m_anchorMax, rect->m_pivot,
                          rect->m_anchoredPosition, rect->m_size);
            out.push_back(Child{rect, placed.rect.size()});
        }
    }
    return out;
}

void LayoutGroup::placeChild(LayoutRect& child, const Rect& own, const glm::vec2& topLeft,
                             const glm::vec2& size) {
    // Anchored at the group's top-left corner: the anchor point is (own.min.x, own.max.y).
    child.m_anchorMin = child.m_anchorMax = glm::vec2(0.0f, 1.0f);
    child.m_size = size;
    // In a group spanning 0 to 300 by 0 to 200, a 100 by 40 child at top left (10, 190) with pivot
    // (0.5, 0.5) has its pivot at (60, 170), stored as (60, -30) from the corner.
    const glm::vec2 pivotPoint(topLeft.x + child.m_pivot.x * size.x,
                               topLeft.y - (1.0f - child.m_pivot.y) * size.y);
    child.m_anchoredPosition = pivotPoint - glm::vec2(own.min.x, own.max.y);
}

void LayoutGroup::fitContent() {
    if (!m_fitContent) {
        return;
    }
    auto* rect = object().component<LayoutRect>();
    if (!rect) {
        return;
    }
    const Rect own = rect->rect();
    const glm::vec2 needed = contentSize(children(own), own) + paddingSize(m_padding);
    const glm::bvec2 axes = fitsAxes();
    for (int axis = 0; axis < 2; ++axis) {
        // Only an axis with both anchors at one point is fitted: with spread anchors m_size is
        // added to the span, so the group would not end up at the needed size.
        if (axes[axis] && rect->m_anchorMin[axis] == rect->m_anchorMax[axis]) {
            rect->m_size[axis] = needed[axis];
        }
    }
}

void LayoutGroup::arrange(const Rect& own) {
    place(children(own), own);
}

glm::vec2 LinearLayout::contentSize(const std::vector<Child>& children, const Rect& own) const {
    glm::vec2 size(0.0f);
    const int across = 1 - axis_;
    for (const Child& c : children) {
        size[axis_] += c.size[axis_];
        size[across] = std::max(size[across], c.size[across]);
    }
    // size() - 1 is unsigned and would wrap to a huge count for an empty group. Three children of
    // 50 with spacing 10 need 170.
    if (!children.empty()) {
        size[axis_] += m_spacing * static_cast<float>(children.size() - 1);
    }
    if (m_stretchAcross) {
        size[across] = own.size()[across] - paddingSize(m_padding)[across];
    }
    return size;
}

void LinearLayout::place(const std::vector<Child>& children, const Rect& own) {
    const glm::vec2 inner = own.size() - paddingSize(m_padding);
    const glm::vec2 content = contentSize(children, own);
    const int across = 1 - axis_;
    const glm::vec2 fraction(horizontalFraction(m_childAlignment),
                             1.0f - verticalFraction(m_childAlignment));
    // Free space along the direction of growth goes before the block by the alignment;
    // across, each child is aligned on its own. Offsets run right (x) and down (y).
    float along = (inner[axis_] - content[axis_]) * fraction[axis_];
    // With 300 inside the padding, content of 170 and a fraction of 0.5, children of 50 start at
    // 65, 125 and 185. With too much content a centred block starts below 0 and spills over both
    // ends.
    for (const Child& c : children) {
        glm::vec2 size = c.size;
        if (m_stretchAcross) {
            size[across] = inner[across];
        }
        glm::vec2 offset(0.0f);
        offset[axis_] = along;
        offset[across] = (inner[across] - size[across]) * fraction[across];
        const glm::vec2 topLeft(own.min.x + m_padding.x + offset.x,
                                own.max.y - m_padding.z - offset.y);
        placeChild(*c.rect, own, topLeft, size);
        along += size[axis_] + m_spacing;
    }
}

int GridLayout::columnsFor(const Rect& own, std::size_t count) const {
    if (m_columns > 0) {
        return m_columns;
    }
    const float inner = own.size().x - paddingSize(m_padding).x;
    const float step = m_cellSize.x + m_spacing.x;
    // n cells have n - 1 gaps, so one spacing is added before dividing by cell plus spacing: cells
    // of 100 with spacing 10 in 320 give 330 / 110 = 3. The 1e-4 keeps rounding from losing a
    // column on an exact fit.
    const int fit =
        step > 0.0f ? static_cast<int>(std::floor((inner + m_spacing.x) / step + 1e-4f)) : 1;
    // At least 1 even for no children, as callers divide by the result.
    return std::max(1, std::min(fit, static_cast<int>(std::max<std::size_t>(count, 1))));
}

glm::vec2 GridLayout::contentSize(const std::vector<Child>& children, const Rect& own) const {
    if (children.empty()) {
        return glm::vec2(0.0f);
    }
    const int columns = columnsFor(own, children.size());
    // A fixed column count above the number of children must not widen the block, or it would be
    // aligned as if the empty cells were there.
    const int shownColumns = std::min(columns, static_cast<int>(children.size()));
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows =
        static_cast<int>((children.size() + static_cast<std::size_t>(columns) - 1) / columns);
    return {m_cellSize.x * shownColumns + m_spacing.x * (shownColumns - 1),
            m_cellSize.y * rows + m_spacing.y * (rows - 1)};
}

void GridLayout::place(const std::vector<Child>& children, const Rect& own) {
    const int columns = columnsFor(own, children.size());
    const glm::vec2 inner = own.size() - paddingSize(m_padding);
    const glm::vec2 content = contentSize(children, own);
    const glm::vec2 start((inner.x - content.x) * horizontalFraction(m_childAlignment),
                          (inner.y - content.y) * (1.0f - verticalFraction(m_childAlignment)));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const int column = static_cast<int>(i % static_cast<std::size_t>(columns));
        const int row = static_cast<int>(i / static_cast<std::size_t>(columns));
        const glm::vec2 offset = start + glm::vec2(column, row) * (m_cellSize + m_spacing);
        const glm::vec2 topLeft(own.min.x + m_padding.x + offset.x,
                                own.max.y - m_padding.z - offset.y);
        // Each child gets the cell size; its own size isn't used.
        placeChild(*children[i].rect, own, topLeft, m_cellSize);
    }
}

void LayoutGroup::watchFields(UiWatch& watch) const {
    watch.range(UiWatch::kLayout, m_padding, m_fitContent);
}

void LinearLayout::watchFields(UiWatch& watch) const {
    LayoutGroup::watchFields(watch);
    watch.range(UiWatch::kLayout, m_spacing, m_stretchAcross);
}

void GridLayout::watchFields(UiWatch& watch) const {
    LayoutGroup::watchFields(watch);
    watch.range(UiWatch::kLayout, m_cellSize, m_columns);
}

}  // namespace engine
