// Font faces through stb_truetype (its functions are private to this file), the families
// and the fallback chain.
#include "engine/ui/font_library.h"

#include "engine/content/asset_cache.h"
#include "engine/content/font_file.h"
#include "engine/log/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>

namespace engine {

// Reads TrueType files into faces that measure and rasterize glyphs, and keeps one face per
// requested name. A request passes from face to load, which answers from faces_ or failed_, or
// else finds the file through the AssetCache and parses it; a name that fails falls back to the
// default family. The measuring methods turn font units into the caller's units through one scale,
// so metrics and bitmaps agree. For each character, faceFor then chooses between a primary face
// and the fallbacks.
struct FontFace::Parsed {
    stbtt_fontinfo info{};
};

namespace {

std::uint32_t nextFaceId() {
    // One counter serves every library in the program, so faces of different runtimes get
    // different ids. The first id is 1; 0 is what a face holds before it is parsed.
    static std::uint32_t next = 0;
    return ++next;
}

}  // namespace

Result<std::shared_ptr<const FontFace>> FontFace::fromFile(std::string family,
                                                           std::shared_ptr<const FontFile> file) {
    const std::vector<std::uint8_t>& bytes = file->bytes;
    // stb_truetype is given no length and works with int offsets, so the size is bounded here,
    // before it reads anything.
    if (bytes.size() < 12 || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        return fail("is not a TrueType font");
    }
    // stb_truetype trusts the file's tables; the sizes it reads are checked only loosely, so
    // only our own fonts and Debian's are given to it (never files from the network).
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    // The offset is negative for data that is not a font. In a collection it comes from the file
    // itself, so it is also held against the file's length.
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) {
        return fail("is not a TrueType font");
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<FontFace> face(new FontFace());
    face->family_ = std::move(family);
    face->file_ = std::move(file);
    face->parsed_ = std::make_unique<Parsed>();
    // The parsed info keeps pointers into these bytes, so it must be built from the file that the
    // face owns, after file_ is set.
    if (!stbtt_InitFont(&face->parsed_->info, face->file_->bytes.data(), offset)) {
        return fail("is not a TrueType font");
    }
    // Given only after parsing succeeded, so a rejected file uses up no id.
    face->id_ = nextFaceId();
    return std::shared_ptr<const FontFace>(std::move(face));
}

// Defined here because destroying the unique_ptr needs the complete Parsed type, which the header
// only declares.
FontFace::~FontFace() = default;

float FontFace::scale(float size) const {
    // Divides the size by the font's units per em: with 2048 units and a size of 36 the scale is
    // about 0.0176, so an advance of 1024 units becomes 18.
    return stbtt_ScaleForMappingEmToPixels(&parsed_->info, size);
}

int FontFace::glyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&parsed_->info, static_cast<int>(codepoint));
}

VerticalMetrics FontFace::verticalMetrics(float size) const {
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&parsed_->info, &ascent, &descent, &lineGap);
    const float s = scale(size);
    return {static_cast<float>(ascent) * s, static_cast<float>(descent) * s,
            static_cast<float>(lineGap) * s};
}

float FontFace::advance(int glyph, float size) const {
    int advanceWidth = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(&parsed_->info, glyph, &advanceWidth, &leftBearing);
    return static_cast<float>(advanceWidth) * scale(size);
}

float FontFace::kerning(int left, int right, float size) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&parsed_->info, left, right)) * scale(size);
}

GlyphBox FontFace::glyphBox(int glyph, float pixelSize) const {
    GlyphBox box;
    const float s = scale(pixelSize);
    // The box is in whole pixels, enough to cover the scaled outline. A glyph without an outline,
    // such as a space, gets a box of zero size.
    stbtt_GetGlyphBitmapBox(&parsed_->info, glyph, s, s, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

void FontFace::rasterize(int glyph, float pixelSize, std::uint8_t* out, int stride) const {
    // Computes the box again from the same arguments, so `out` must have been sized from glyphBox
    // with the same glyph and pixel size.
    const GlyphBox box = glyphBox(glyph, pixelSize);
    const float s = scale(pixelSize);
    stbtt_MakeGlyphBitmap(&parsed_->info, out, box.width(), box.height(), stride, s, s, glyph);
}

FontLibrary::FontLibrary(Runtime& runtime) : runtime_(runtime) {}

std::shared_ptr<const FontFace> FontLibrary::load(const std::string& family) {
    if (const auto it = faces_.find(family); it != faces_.end()) {
        return it->second;
    }
    // A failed name is not tried again during the library's life, even if its file appears later;
    // this also keeps the log to one message per name.
    if (failed_.count(family)) {
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const FontFace> face;
    const std::string extension = std::filesystem::path(family).extension().string();
    // The comparison is case-sensitive: "Title.TTF" is taken for a family name and reported as
    // unknown.
    const bool looksLikeFile = extension == ".ttf" || extension == ".ttc" || extension == ".otf";
    const auto familyFile = fontFamilyFileName(family);
    if (!familyFile && !looksLikeFile) {
        error = "is not a known font family";
    } else if (familyFile && !fontFamilyFile(family, runtime_.options())) {
        error = "has no file " + std::string(*familyFile) +
                " in content/fonts/ or the font search paths";
    } else {
        ContentFaults faults;
        const AssetCache::Result file =
            runtime_.system<AssetCache>().load(family, typeid(FontFile), faults);
        if (!file.asset) {
            // The first recorded fault is preferred as the more detailed text; the result's own
            // reason serves when there is none.
            error = "cannot be loaded: " + (faults.empty() ? file.reason : faults.list()[0].text());
        } else {
            auto parsed =
                FontFace::fromFile(family, std::static_pointer_cast<const FontFile>(file.asset));
            if (parsed) {
                face = std::move(*parsed);
            } else {
                error = "\"" + std::static_pointer_cast<const FontFile>(file.asset)->path + "\" " +
                        parsed.reason();
            }
        }
    }
    if (!face) {
        log::error("Font \"{}\" {}; texts in it use \"{}\"", family, error, kDefaultFamily);
        failed_[family] = true;
        return nullptr;
    }
    faces_[family] = face;
    return face;
}

std::shared_ptr<const FontFace> FontLibrary::face(std::string_view family) {
    if (auto face = load(std::string(family))) {
        return face;
    }
    // When the default family itself failed, loading it again would change nothing, so null is
    // returned. Callers must allow for null.
    return family == kDefaultFamily ? nullptr : load(kDefaultFamily);
}

const FontFaces& FontLibrary::fallbacks() {
    if (!fallbacksLoaded_) {
        // Set before the loop, so a fallback that cannot be read is skipped for good. The list
        // does not change after this first call, and references to it stay valid.
        fallbacksLoaded_ = true;
        for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"}) {
            if (auto face = load(family)) {
                fallbacks_.push_back(face);
            }
        }
    }
    return fallbacks_;
}

const FontFace& faceFor(const FontFace& primary, const FontFaces& fallbacks, char32_t codepoint) {
    // Glyph 0 is the font's missing-glyph box, so it means that the face lacks the character.
    if (primary.glyphIndex(codepoint) != 0) {
        return primary;
    }
    const auto found = std::find_if(fallbacks.begin(), fallbacks.end(), [&](const auto& fallback) {
        // The primary face may itself be in the list and has already been asked, so it is passed
        // over.
        return fallback.get() != &primary && fallback->glyphIndex(codepoint) != 0;
    });
    // The result is a plain reference that keeps nothing alive; the caller must hold the faces
    // while using it.
    return found != fallbacks.end() ? **found : primary;
}

}  // namespace engine
