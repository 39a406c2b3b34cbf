// The language the device is set to, as far as the game cares: English, Chinese in simplified
// or traditional characters, another language, or none stated.
#pragma once

namespace engine {

enum class SystemLanguage {
    Unknown,  // no locale set, or the C/POSIX locale
    English,
    Chinese,  // Chinese with neither a script nor a region that tells which characters
    ChineseSimplified,
    ChineseTraditional,
    Other,
};

}  // namespace engine
