// Visuals: the colour an element is drawn with.
#include "engine/ui/visual.h"

#include "engine/content/registration.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/ui_watch.h"

namespace engine {
namespace {

const auto registered = registerComponent<Visual>("Visual")
                            .field("color", &Visual::m_color)
                            .field("raycastTarget", &Visual::m_raycastTarget);

}  // namespace

// Group alpha scales only the alpha: 0.8 with a tint alpha of 0.5 under a group at 0.5 gives 0.2.
Color Visual::drawColor(float groupAlpha) const {
    return Color{m_color.r * tint_.r, m_color.g * tint_.g, m_color.b * tint_.b,
                 m_color.a * tint_.a * groupAlpha};
}

// The range runs from `m_color` to `tint_`, so it also covers `m_raycastTarget` between them and
// depends on that order of declaration.
void Visual::watchLook(UiWatch& watch) const {
    watch.range(UiWatch::kLook, m_color, tint_);
}

Rect Visual::drawnArea(const UiElement& element) {
    return element.geometry.rect;
}

}  // namespace engine
