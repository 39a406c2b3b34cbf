#include "engine/content/font_file.h"

#include "engine/content/asset_types.h"
#include "engine/platform/files.h"

#include <cstring>
#include <memory>

namespace engine {

std::optional<std::filesystem::path> fontFamilyFile(std::string_view family) {
    static const std::pair<std::string_view, std::string_view> families[] = {
        {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"DejaVu Sans Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
        {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
    };
    for (const auto& [name, file] : families) {
        if (name == family) {
            return std::filesystem::path(file);
        }
    }
    return std::nullopt;
}

namespace {

bool looksLikeFont(const std::string& bytes) {
    if (bytes.size() < 12) {
        return false;
    }
    const char* head = bytes.data();
    return std::memcmp(head, "\x00\x01\x00\x00", 4) == 0 || std::memcmp(head, "true", 4) == 0 ||
           std::memcmp(head, "OTTO", 4) == 0 || std::memcmp(head, "ttcf", 4) == 0;
}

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
