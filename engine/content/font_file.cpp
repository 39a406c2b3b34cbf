/*
 * Finds the file behind a font family name and registers fonts as an asset type. The loader given
 * to the registry reads the whole file up to kFontLimit, checks its first bytes and keeps them
 * undecoded. fontFamilyFile is handed over as the type's systemFile, and turns a family name into
 * a path by way of the family table, the content folder and then the search paths.
 */
#include "engine/content/font_file.h"

#include "engine/content/asset_cache.h"
#include "engine/content/asset_types.h"
#include "engine/platform/files.h"
#include "engine/scene/runtime.h"

#include <cstring>
#include <memory>

namespace engine {

namespace {

// Names are matched exactly, so "dejavu sans" finds nothing. The views point at string literals,
// so a file name returned from here stays valid for the whole run.
constexpr std::pair<std::string_view, std::string_view> kFamilies[] = {
    {"DejaVu Sans", "DejaVuSans.ttf"},
    {"DejaVu Sans Bold", "DejaVuSans-Bold.ttf"},
    {"WenQuanYi Micro Hei", "wqy-microhei.ttc"},
    {"FontAwesome", "fontawesome-webfont.ttf"},
};

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool isFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

}  // namespace

std::optional<std::string_view> fontFamilyFileName(std::string_view family) {
    for (const auto& [name, file] : kFamilies) {
        if (name == family) {
            return file;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> fontFamilyFile(std::string_view family,
                                                    const RuntimeOptions& options) {
    const auto fileName = fontFamilyFileName(family);
    if (!fileName) {
        return std::nullopt;
    }
    if (const auto shipped = options.contentDirectory / "fonts" / *fileName; isFile(shipped)) {
        return shipped;
    }
    // A search path may be a folder or a font file itself. A file counts only when its own name
    // equals the family's file name, and the first match in list order wins.
    for (const std::filesystem::path& place : options.fontSearchPaths) {
        std::error_code error;
        if (std::filesystem::is_directory(place, error)) {
            if (const auto inside = place / *fileName; isFile(inside)) {
                return inside;
            }
        } else if (place.filename() == *fileName && isFile(place)) {
            return place;
        }
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> desktopFontFolders() {
    return {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy",
            "/usr/share/fonts/truetype/font-awesome"};
}

std::string fontName(Runtime& runtime, const FontFile* font) {
    return font ? runtime.system<AssetCache>().pathOf(font) : std::string();
}

namespace {

// The length test must come first, since it keeps the four-byte comparisons inside the buffer.
bool looksLikeFont(const std::string& bytes) {
    if (bytes.size() < 12) {
        return false;
    }
    const char* head = bytes.data();
    return std::memcmp(head, "\x00\x01\x00\x00", 4) == 0 || std::memcmp(head, "true", 4) == 0 ||
           std::memcmp(head, "OTTO", 4) == 0 || std::memcmp(head, "ttcf", 4) == 0;
}

// The variable exists for its initialiser, which registers the type during static initialisation.
const bool registered = [] {
    AssetType type;
    type.type = typeid(FontFile);
    type.name = "font";
    type.extensions = {".ttf", ".ttc", ".otf"};
    type.load = [](const std::filesystem::path& file,
                   std::string& error) -> std::shared_ptr<const void> {
        const Result<std::string> bytes = readWholeFile(file, kFontLimit);
        if (!bytes) {
            error = bytes.reason();
            return nullptr;
        }
        if (!looksLikeFont(*bytes)) {
            error = "not a TrueType or OpenType font";
            return nullptr;
        }
        auto font = std::make_shared<FontFile>();
        font->path = file.string();
        font->bytes.assign(bytes->begin(), bytes->end());
        return font;
    };
    type.systemFile = fontFamilyFile;
    registerAssetType(std::move(type));
    return true;
}();

}  // namespace
}  // namespace engine
