// Text layout: decoding, greedy line breaking with break opportunities, alignment.
//
// Each character is appended to the current line at the pen. A break opportunity is
// remembered after each space and around each Chinese or Japanese character; when a
// character would cross the right edge, the line is cut at the last opportunity and what
// follows it moves down (or, with no opportunity, the character starts the next line).
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns UTF-8 into code points and places them in two passes. The first fills lines with slots
// whose x counts from the line's own left edge, moving slots to a new line when a wrap cuts one.
// The second shifts the lines by the alignment and emits glyphs; it has to come later because the
// block's height depends on the number of lines. Spaces keep their slots until then, since they
// carry pen movement and break places, but are left out of the result.
constexpr char32_t kReplacement = 0xFFFD;

bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// The face is a raw pointer that is copied into the finished layout, so the faces must outlive any
// layout made from them.
struct Slot {
    const FontFace* face;
    int glyph;
    char32_t codepoint;
    float x;
    float advance;
    bool space;
};

using Line = std::vector<Slot>;

// Measures to the end of the last slot that isn't a space, so trailing spaces don't push centred
// or right-aligned text aside. Leading spaces still count. A line of spaces alone measures 0.
float inkWidth(const Line& line) {
    for (auto it = line.rbegin(); it != line.rend(); ++it) {
        if (!it->space) {
            return it->x + it->advance;
        }
    }
    return 0.0f;
}

bool hasInk(const Line& line) {
    return std::any_of(line.begin(), line.end(), [](const Slot& s) { return !s.space; });
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = bytes[i];
        int length = 0;
        char32_t cp = 0;
        // The smallest code point that needs this many bytes. A longer encoding of a smaller value
        // is rejected: C0 80 decodes to 0, below 0x80, and becomes two replacement characters.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = i + static_cast<std::size_t>(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            const unsigned char next = bytes[i + static_cast<std::size_t>(k)];
            ok = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits. E4 B8 AD starts as 4, becomes 0x138 and ends
            // as 0x4E2D.
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Advances a single byte even when a longer sequence was announced, so a valid
            // character right after a broken lead byte is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

TextLayout layoutText(std::string_view utf8, const TextStyle& style, const glm::vec2& box) {
    TextLayout out;
    // Without a face or a positive finite size the result is wholly empty, with no line widths.
    // Empty text at a valid size differs: it yields one line of width 0 and the height of one
    // line.
    if (!style.font || !(style.size > 0.0f) || !std::isfinite(style.size)) {
        return out;
    }
    const FontFace& primary = *style.font;
    const float size = style.size;
    const float width = std::max(box.x, 0.0f);

    std::vector<Line> lines(1);
    float pen = 0.0f;
    std::size_t breakAt = 0;  // the line may be cut before this slot (0: nowhere)
    bool previousWide = false;
    for (const char32_t raw : decodeUtf8(utf8)) {
        if (raw == U'\n') {
            lines.emplace_back();
            pen = 0.0f;
            breakAt = 0;
            previousWide = false;
            continue;
        }
        // Dropped so that "\r\n" counts as one line break.
        if (raw == U'\r') {
            continue;
        }
        const bool space = isSpace(raw);
        const char32_t codepoint = raw == U'\t' ? U' ' : raw;
        const FontFace& face = faceFor(primary, style.fallbacks, codepoint);
        const int glyph = face.glyphIndex(codepoint);
        const float advance = face.advance(glyph, size);
        const bool wide = isWide(codepoint);

        Line* line = &lines.back();
        // Here the break falls before the current character, which isn't in the line yet; the one
        // set after a space falls behind that space. A line is never cut at its very start.
        if (!space && (wide || previousWide) && !line->empty()) {
            breakAt = line->size();
        }
        auto kernWith = [&](const Line& l) {
            // Kerning applies only within one face, since glyph numbers from different faces are
            // unrelated.
            return !l.empty() && l.back().face == &face ? face.kerning(l.back().glyph, glyph, size)
                                                        : 0.0f;
        };
        float x = pen + kernWith(*line);
        // Spaces may run past the edge without wrapping. The ink test keeps a character that is
        // wider than the box on its line instead of leaving a blank one before it. The small
        // tolerance absorbs rounding in summed advances.
        if (style.wrap && !space && x + advance > width + 1e-3f && hasInk(*line)) {
            Line next;
            if (breakAt > 0) {
                // With advances of 10 and a width of 40, the d of "ab cd" would end at 50. The
                // break is at slot 3, so c moves from x 30 to 0 and d follows at 10.
                next.assign(line->begin() + static_cast<std::ptrdiff_t>(breakAt), line->end());
                line->erase(line->begin() + static_cast<std::ptrdiff_t>(breakAt), line->end());
                const float shift = next.empty() ? 0.0f : next.front().x;
                for (Slot& s : next) {
                    s.x -= shift;
                }
            }
            lines.push_back(std::move(next));
            line = &lines.back();
            pen = line->empty() ? 0.0f : line->back().x + line->back().advance;
            breakAt = 0;
            // The neighbour on the left may have changed or gone, so kerning is taken again
            // against the new line.
            x = pen + kernWith(*line);
        }
        line->push_back(Slot{&face, glyph, codepoint, x, advance, space});
        pen = x + advance;
        if (space) {
            breakAt = line->size();
        }
        previousWide = wide;
    }

    const VerticalMetrics metrics = primary.verticalMetrics(size);
    const float lineHeight =
        (metrics.ascent - metrics.descent + metrics.lineGap) * style.lineSpacing;
    // Line spacing affects only the steps between lines. With ascent 8, descent -2, gap 1 and
    // spacing 1, three lines take 10 + 2 * 11 = 32.
    const float blockHeight =
        (metrics.ascent - metrics.descent) + lineHeight * static_cast<float>(lines.size() - 1);
    // For a box 100 high and a block of 40, fractions 0, 0.5 and 1 put the top at 40, 70 and 100.
    const float blockTop = blockHeight + (box.y - blockHeight) * verticalFraction(style.alignment);
    const float across = horizontalFraction(style.alignment);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float lineWidth = inkWidth(lines[i]);
        out.lineWidths.push_back(lineWidth);
        out.extent.x = std::max(out.extent.x, lineWidth);
        // Negative when the line is wider than the box, so a fraction of one half lets it overhang
        // both sides equally.
        const float left = (width - lineWidth) * across;
        const float baseline = blockTop - metrics.ascent - lineHeight * static_cast<float>(i);
        for (const Slot& s : lines[i]) {
            if (!s.space) {
                out.glyphs.push_back(
                    PlacedGlyph{s.face, s.glyph, s.codepoint, {left + s.x, baseline}});
            }
        }
    }
    out.extent.y = blockHeight;
    return out;
}

}  // namespace engine
