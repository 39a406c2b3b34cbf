// The framework's two languages and the rule that picks one.
//
// The framework shows its texts in simplified Chinese or in one table for every other
// language. The rule: Chinese when the configured language is CHINESE, or when it is
// neither ENGLISH nor CHINESE (NONE: follow the device) and the device is set to simplified
// Chinese. Every other case, a traditional-Chinese device included, takes the other table.
// The same rule picks the font of dynamic labels and the Chinese or other server endpoints.
#pragma once

#include <cstdint>

namespace engine {
class Runtime;
}

namespace torvin::localization {

enum class Language : std::int32_t {
    NONE = 0,  // follow the device's system language
    ENGLISH = 1,
    CHINESE = 2,
};

// The language rule over a configured language and what the device is set to.
bool ResolvesToChinese(Language configured, bool deviceIsSimplifiedChinese);

// Whether the device the runtime runs on is set to simplified Chinese (the device facts:
// the runtime's systemLanguage option, or the locale).
bool DeviceIsSimplifiedChinese(engine::Runtime& runtime);

}  // namespace torvin::localization
