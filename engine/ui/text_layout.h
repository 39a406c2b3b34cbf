// Laying out a text in a box: UTF-8 decoding, line breaking, alignment.
//
// Lines break at '\n', and, with wrapping, before a word that would cross the box's right
// edge: a word is a run of characters between spaces, except that Chinese and Japanese
// characters are words of their own (those scripts break between any two characters). A word
// wider than the box on its own is broken between characters. Spaces that end a wrapped line
// take no room. Without wrapping, lines run past the box. Text that does not fit in the
// box's height still lays out (it overflows, as on a label that grew its text).
//
// Positions are in the box's units, origin at its bottom-left corner, y up.
#pragma once

#include "engine/ui/alignment.h"
#include "engine/ui/font_library.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextStyle {
    std::shared_ptr<const FontFace> font;
    // What draws the characters `font` lacks, in order (FontLibrary::fallbacks()).
    FontFaces fallbacks;
    float size = 36.0f;
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;  // times the font's line height
};

struct PlacedGlyph {
    const FontFace* face = nullptr;
    int glyph = 0;
    char32_t codepoint = 0;
    glm::vec2 pen{0.0f};  // on the baseline
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // spaces and line breaks are not placed
    std::vector<float> lineWidths;
    glm::vec2 extent{0.0f};  // width of the widest line, height of the block
};

TextLayout layoutText(std::string_view utf8, const TextStyle& style, const glm::vec2& box);

// Decodes UTF-8; malformed bytes and surrogates become U+FFFD, one per bad byte.
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace engine
