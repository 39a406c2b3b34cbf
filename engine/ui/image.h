// An image: a picture (or a plain colour when it has none) filling its layout rectangle.
//
// The fill shows a fraction of the image, for bars, timers and gauges:
//   Horizontal  from the left edge (from the right when reversed)
//   Vertical    from the bottom edge (from the top when reversed)
//   Radial      a sweep around the centre starting at the top, clockwise (anticlockwise
//               when reversed)
// A fill amount of 0 draws nothing and 1 draws the whole image; the image still catches
// pointers over its whole rectangle. With `m_keepAspect` the picture is fitted inside the
// rectangle at its own proportions, centred.
//
// A sliced image (`m_sliceBorder`, in picture pixels: left, bottom, right, top; all 0 for a
// plain image) keeps its corners as they are drawn and stretches only the edges and the
// middle, so one small rounded picture makes panels and buttons of any size. The borders are
// drawn at `m_sliceScale` interface units per picture pixel; when the rectangle is smaller
// than two borders, both shrink alike so the corners still meet. Slicing draws the whole
// image: it ignores the fill and keepAspect.
//
// The image's enabled flag is the component's: a disabled image is neither drawn nor hit.
// Drag surfaces are images: the drags that hit one go to the drag handlers on its object
// (see pointer_handlers.h).
#pragma once

#include "engine/content/picture.h"
#include "engine/ui/visual.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Visual {
public:
    std::shared_ptr<const Picture> m_picture;
    FillMethod m_fillMethod = FillMethod::None;
    float m_fillAmount = 1.0f;
    bool m_fillReversed = false;
    bool m_keepAspect = false;
    glm::vec4 m_sliceBorder{0.0f};
    float m_sliceScale = 1.0f;

    const std::shared_ptr<const Picture>& picture() const { return m_picture; }
    void setPicture(std::shared_ptr<const Picture> picture) { m_picture = std::move(picture); }
    float fillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void setFillAmount(float amount);

    // Whether the picture is drawn in nine slices.
    bool sliced() const;

    void buildMesh(UiMeshBuilder& mesh, const UiElement& element) override;
    void watchLook(UiWatch& watch) const override;
    void validate();

private:
    void buildSliced(UiMeshBuilder& mesh, const UiElement& element,
                     const std::shared_ptr<const Picture>& picture);
};

}  // namespace engine
