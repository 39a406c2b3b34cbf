// Fonts: TrueType faces read with stb_truetype, by family name, with a fallback chain.
//
// A text names its font by a family ("DejaVu Sans", the default; "DejaVu Sans Bold";
// "WenQuanYi Micro Hei", Chinese; "FontAwesome", icons) or by the path of a font file under
// content/ ("fonts/Title.ttf"). Both are found through the runtime's asset cache: a family's
// file in content/fonts/ first, then in the runtime's font search paths (see
// engine/content/font_file.h). Each file is read once per runtime and kept until its teardown
// (faces never change). A character the chosen face lacks is drawn with the first fallback
// face that has it (DejaVu Sans, then WenQuanYi Micro Hei), so mixed Chinese and Latin text
// needs no care from its author.
//
// One library per runtime: `runtime.system<FontLibrary>()`.
//
// Sizes are em sizes: a size of 36 makes the em square 36 units tall.
#pragma once

#include "engine/log/result.h"
#include "engine/scene/runtime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontFile;

struct VerticalMetrics {
    float ascent = 0.0f;   // above the baseline, positive
    float descent = 0.0f;  // below the baseline, negative
    float lineGap = 0.0f;
};

// A glyph's bitmap box at a pixel size: offsets from the pen on the baseline, y down.
struct GlyphBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

class FontFace {
public:
    // Parses a .ttf, or the first face of a .ttc; the reason when it is not a font.
    static Result<std::shared_ptr<const FontFace>> fromFile(std::string family,
                                                            std::shared_ptr<const FontFile> file);
    ~FontFace();

    const std::string& family() const { return family_; }
    // A number unique to this face in the program (atlas keys).
    std::uint32_t id() const { return id_; }

    // The glyph of a character, 0 when the face has none.
    int glyphIndex(char32_t codepoint) const;
    VerticalMetrics verticalMetrics(float size) const;
    float advance(int glyph, float size) const;
    float kerning(int left, int right, float size) const;
    GlyphBox glyphBox(int glyph, float pixelSize) const;
    // Writes the glyph's coverage (0 to 255) into `out`, a `box.width() x box.height()` area
    // with rows `stride` bytes apart.
    void rasterize(int glyph, float pixelSize, std::uint8_t* out, int stride) const;

private:
    struct Parsed;
    FontFace() = default;
    float scale(float size) const;

    std::string family_;
    std::uint32_t id_ = 0;
    std::shared_ptr<const FontFile> file_;  // the bytes the parsed tables point into
    std::unique_ptr<Parsed> parsed_;
};

using FontFaces = std::vector<std::shared_ptr<const FontFace>>;

class FontLibrary : public System {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";

    explicit FontLibrary(Runtime& runtime);

    // The face of a family or font file; an unknown or unreadable one is reported once in
    // the log and answers the default face (none only when no font can be read at all).
    std::shared_ptr<const FontFace> face(std::string_view family);
    // The faces that draw what a face lacks, in order (those that can be read).
    const FontFaces& fallbacks();

private:
    std::shared_ptr<const FontFace> load(const std::string& family);

    Runtime& runtime_;
    std::map<std::string, std::shared_ptr<const FontFace>, std::less<>> faces_;
    std::map<std::string, bool, std::less<>> failed_;
    FontFaces fallbacks_;
    bool fallbacksLoaded_ = false;
};

// The face to draw a character with: `primary` when it has the glyph, else the first of
// `fallbacks` that has it, else `primary` (which draws its missing-glyph box).
const FontFace& faceFor(const FontFace& primary, const FontFaces& fallbacks, char32_t codepoint);

}  // namespace engine
