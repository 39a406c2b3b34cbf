// A text label: UTF-8 text laid out in its layout rectangle.
//
// The font is a family name (see font_library.h; characters it lacks come from the fallback
// faces, so Chinese shows in any family) and can be replaced at run time. The size is the em
// size in interface units; glyphs are drawn at the exact pixel size the canvas scale gives,
// so text is sharp at any resolution. Labels catch no pointers unless asked: a caption over a
// button lets the press reach the button's image.
#pragma once

#include "engine/ui/text_layout.h"
#include "engine/ui/visual.h"

#include <memory>
#include <string>

namespace engine {

class TextLabel : public Visual {
public:
    TextLabel() { m_raycastTarget = false; }

    std::string m_text;
    std::string m_font = FontLibrary::kDefaultFamily;
    float m_fontSize = 36.0f;
    Alignment m_alignment = Alignment::UpperLeft;
    bool m_wrap = true;
    float m_lineSpacing = 1.0f;

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    const std::string& font() const { return m_font; }
    void setFont(std::string family) { m_font = std::move(family); }
    // The layout for the label's current rectangle (cached until text, font, style or size change).
    const TextLayout& layout();

    void buildMesh(UiMeshBuilder& mesh, const UiElement& element) override;
    void watchLook(UiWatch& watch) const override;
    // Its rectangle and every glyph it lays out, with an em of margin on each side.
    Rect drawnArea(const UiElement& element) override;
    void validate();

private:
    const TextLayout& layoutFor(const glm::vec2& box);

    struct CacheKey {
        std::string text;
        std::string font;
        float size = 0.0f;
        Alignment alignment = Alignment::UpperLeft;
        bool wrap = true;
        float lineSpacing = 1.0f;
        glm::vec2 box{-1.0f};
    };
    CacheKey cacheKey_;
    TextLayout cached_;
};

}  // namespace engine
