// The base of everything the interface draws on an element: images and text labels.
//
// A visual has a colour (its alpha is the element's own opacity, multiplied by the group
// controls above it), a raycast-target flag (whether it catches pointers), and a tint that a
// button on the same object sets for its pressed and disabled looks. The component's enabled
// flag is the visual's: a disabled visual is neither drawn nor hit.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/ui/layout_rect.h"

namespace engine {

class UiMeshBuilder;
class UiWatch;
struct UiElement;

class Visual : public Component {
public:
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_raycastTarget = true;

    Color color() const { return m_color; }
    void setColor(const Color& color) { m_color = color; }
    float alpha() const { return m_color.a; }
    void setAlpha(float alpha) { m_color.a = alpha; }

    // Multiplies the colour when drawn; white unless a button sets it.
    Color tint() const { return tint_; }
    void setTint(const Color& tint) { tint_ = tint; }
    // The colour drawn: colour x tint, alpha x the groups' alpha.
    Color drawColor(float groupAlpha) const;

    // Whether a pointer at this element hits it (enabled, active, raycast target).
    bool catchesPointers() const { return m_raycastTarget && isRunning(); }

    // Adds this visual's triangles for one element of the frame.
    virtual void buildMesh(UiMeshBuilder& mesh, const UiElement& element) = 0;
    // Notes every field its triangles are made from, beyond the element's place (see
    // ui_watch.h); a visual type with fields of its own adds them after the base's.
    virtual void watchLook(UiWatch& watch) const;
    // The rectangle (in the element's local units) its triangles stay inside: the element's
    // own, unless it draws beyond it. An element scrolled out of its clip by that much is
    // not built.
    virtual Rect drawnArea(const UiElement& element);

private:
    Color tint_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace engine
