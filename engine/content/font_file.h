// A font file: the bytes of a TrueType font (.ttf, .otf) or collection (.ttc).
//
// A field names a font by a path under content/, or by one of the family names below, which
// stand for the fonts Debian installs (fonts-dejavu-core, fonts-wqy-microhei):
//   "DejaVu Sans", "DejaVu Sans Bold", "WenQuanYi Micro Hei".
// The interface layer rasterises glyphs from the bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontFile {
    std::string path;  // the file it was read from
    std::vector<std::uint8_t> bytes;
};

// The system file of a font family name, or none when the name is not one we know.
std::optional<std::filesystem::path> fontFamilyFile(std::string_view family);

}  // namespace engine
