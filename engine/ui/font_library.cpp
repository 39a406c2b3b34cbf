// Font faces through stb_truetype (its functions are private to this file), the families
// and the fallback chain.
#include "engine/ui/font_library.h"

#include "engine/log/log.h"
#include "engine/platform/files.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <iterator>

namespace engine {

struct FontFace::Parsed {
    stbtt_fontinfo info{};
};

namespace {

std::uint32_t nextFaceId() {
    static std::uint32_t next = 0;
    return ++next;
}

}  // namespace

std::shared_ptr<const FontFace> FontFace::fromBytes(std::string family,
                                                    std::vector<unsigned char> bytes,
                                                    std::string& error) {
    if (bytes.size() < 12 || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "is not a TrueType font";
        return nullptr;
    }
    // stb_truetype trusts the file's tables; the sizes it reads are checked only loosely, so
    // only our own fonts and Debian's are given to it (never files from the network).
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size()) {
        error = "is not a TrueType font";
        return nullptr;
    }
    std::shared_ptr<FontFace> face(new FontFace());
    face->family_ = std::move(family);
    face->bytes_ = std::move(bytes);
    face->parsed_ = std::make_unique<Parsed>();
    if (!stbtt_InitFont(&face->parsed_->info, face->bytes_.data(), offset)) {
        error = "is not a TrueType font";
        return nullptr;
    }
    face->id_ = nextFaceId();
    return face;
}

FontFace::~FontFace() = default;

float FontFace::scale(float size) const {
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
    stbtt_GetGlyphBitmapBox(&parsed_->info, glyph, s, s, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

void FontFace::rasterize(int glyph, float pixelSize, std::uint8_t* out, int stride) const {
    const GlyphBox box = glyphBox(glyph, pixelSize);
    const float s = scale(pixelSize);
    stbtt_MakeGlyphBitmap(&parsed_->info, out, box.width(), box.height(), stride, s, s, glyph);
}

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    files_["DejaVu Sans"] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    files_["DejaVu Sans Bold"] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    files_["WenQuanYi Micro Hei"] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    files_["FontAwesome"] = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
}

void FontLibrary::registerFile(std::string family, std::filesystem::path file) {
    faces_.erase(family);
    failed_.erase(family);
    files_[std::move(family)] = std::move(file);
}

bool FontLibrary::knows(std::string_view family) const {
    return files_.find(family) != files_.end();
}

std::shared_ptr<const FontFace> FontLibrary::load(const std::string& family) {
    if (const auto it = faces_.find(family); it != faces_.end()) {
        return it->second;
    }
    if (failed_.count(family)) {
        return nullptr;
    }
    const auto file = files_.find(family);
    std::string error;
    std::shared_ptr<const FontFace> face;
    if (file == files_.end()) {
        error = "is not a known font family";
    } else {
        const Result<std::string> read = readWholeFile(file->second, kFontLimit);
        if (!read) {
            error = "cannot be read: " + read.reason();
        } else {
            std::vector<unsigned char> bytes(read->begin(), read->end());
            face = FontFace::fromBytes(family, std::move(bytes), error);
            if (!face) {
                error = "\"" + file->second.string() + "\" " + error;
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
    return family == kDefaultFamily ? nullptr : load(kDefaultFamily);
}

const FontFace& FontLibrary::faceFor(const FontFace& primary, char32_t codepoint) {
    if (primary.glyphIndex(codepoint) != 0) {
        return primary;
    }
    if (!fallbacksLoaded_) {
        fallbacksLoaded_ = true;
        for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"}) {
            if (auto face = load(family)) {
                fallbacks_.push_back(face);
            }
        }
    }
    for (const auto& fallback : fallbacks_) {
        if (fallback.get() != &primary && fallback->glyphIndex(codepoint) != 0) {
            return *fallback;
        }
    }
    return primary;
}

}  // namespace engine
