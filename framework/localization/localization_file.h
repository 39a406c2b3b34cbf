// A localisation table file as the content names it: its path under content/ and its UTF-8
// text, read whole.
//
// The text is parsed by the localisation manager when it loads, not when the file loads: a
// table with a fault must never stop the scene that names it, so the game runs on and shows
// keys where texts are missing, and the fault is logged with this path.
#pragma once

#include <string>

namespace torvin::localization {

struct LocalizationFile {
    std::string path;  // relative to content/
    std::string text;  // UTF-8, without a byte-order mark
};

}  // namespace torvin::localization
