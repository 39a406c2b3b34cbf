// A font file: the bytes of a TrueType font (.ttf, .otf) or collection (.ttc).
//
// A field names a font by a path under content/, or by one of the family names below, each
// of which stands for one file (those of Debian's fonts-dejavu-core, fonts-wqy-microhei and
// fonts-font-awesome):
//   "DejaVu Sans"          DejaVuSans.ttf
//   "DejaVu Sans Bold"     DejaVuSans-Bold.ttf
//   "WenQuanYi Micro Hei"  wqy-microhei.ttc
//   "FontAwesome"          fontawesome-webfont.ttf
// A family's file is looked for in content/fonts/ first, so a build can ship its own fonts
// (a phone has no system font folders), then in the runtime's font search paths
// (`RuntimeOptions::fontSearchPaths`). The interface layer rasterises glyphs from the bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
struct RuntimeOptions;

struct FontFile {
    std::string path;  // the file it was read from
    std::vector<std::uint8_t> bytes;
};

// The name of the file a family stands for ("DejaVuSans.ttf"), or none when the name is not
// one of the families above.
std::optional<std::string_view> fontFamilyFileName(std::string_view family);

// Where a family's file is (see the top of this file); none when the name is not a family or
// its file is in none of the places searched.
std::optional<std::filesystem::path> fontFamilyFile(std::string_view family,
                                                    const RuntimeOptions& options);

// The name content gave a font that the runtime's asset cache read (a family or a path, what
// a text label's font field takes); "" for a font it did not read.
std::string fontName(Runtime& runtime, const FontFile* font);

// The folders where Debian's font packages put the families' files: what the desktop app
// (and the tests) give as `RuntimeOptions::fontSearchPaths`.
std::vector<std::filesystem::path> desktopFontFolders();

}  // namespace engine
