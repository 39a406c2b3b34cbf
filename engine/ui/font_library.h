// Fonts: TrueType faces read with stb_truetype, by family name, with a fallback chain.
//
// Families name font files: the built-in ones are Debian's "DejaVu Sans" (Latin, the
// default), "DejaVu Sans Bold", "WenQuanYi Micro Hei" (Chinese) and "FontAwesome" (icons);
// `registerFile` adds others. Each file is read once and kept for the whole program (faces
// never change). A character the chosen face lacks is drawn with the first fallback face
// that has it (DejaVu Sans, then WenQuanYi Micro Hei), so mixed Chinese and Latin text needs
// no care from its author.
//
// Sizes are em sizes: a size of 36 makes the em square 36 units tall.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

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
    // Parses a .ttf, or the first face of a .ttc; none with `error` set when it is not a font.
    static std::shared_ptr<const FontFace> fromBytes(std::string family,
                                                     std::vector<unsigned char> bytes,
                                                     std::string& error);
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
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Parsed> parsed_;
};

class FontLibrary {
public:
    static constexpr const char* kDefaultFamily = "DejaVu Sans";

    static FontLibrary& instance();

    // The face of a family; an unknown or unreadable family is reported once in the log and
    // answers the default face (none only when no font can be read at all).
    std::shared_ptr<const FontFace> face(std::string_view family);
    // Names a font file for a family (replacing a built-in one of the same name).
    void registerFile(std::string family, std::filesystem::path file);
    bool knows(std::string_view family) const;

    // The face to draw a character with: `primary` when it has the glyph, else the first
    // fallback face that has it, else `primary` (which draws its missing-glyph box).
    const FontFace& faceFor(const FontFace& primary, char32_t codepoint);

private:
    FontLibrary();
    std::shared_ptr<const FontFace> load(const std::string& family);

    std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::string, std::shared_ptr<const FontFace>, std::less<>> faces_;
    std::map<std::string, bool, std::less<>> failed_;
    std::vector<std::shared_ptr<const FontFace>> fallbacks_;
    bool fallbacksLoaded_ = false;
};

}  // namespace engine
