/*
 * Reduces the environment's locale to one boolean at construction, using a static rule that can
 * also be called on its own. After that only set changes the answer.
 */
#include "framework/localization/device_language.h"

#include <cstdlib>

namespace torvin::localization {

DeviceLanguage::DeviceLanguage(engine::Runtime&) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            // The first non-empty variable settles the answer even when it is not Chinese:
            // LC_ALL=en_US with LANG=zh_CN leaves it false.
            simplifiedChinese_ = isSimplifiedChineseLocale(value);
            return;
        }
    }
}

bool DeviceLanguage::isSimplifiedChineseLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; the script may come as a modifier or a
    // BCP 47 part (zh-Hans-CN).
    if (locale.substr(0, 2) != "zh" || (locale.size() > 2 && locale[2] != '_' && locale[2] != '-' &&
                                        locale[2] != '.' && locale[2] != '@')) {
        return false;
    }
    // The script is tested before the territory and outweighs it: zh-Hans-TW is simplified,
    // zh-Hant-CN is not.
    if (locale.find("Hans") != std::string_view::npos) {
        return true;
    }
    if (locale.find("Hant") != std::string_view::npos) {
        return false;
    }
    // Skips "zh" and its separator, so "zh_CN.UTF-8" yields "CN"; plain "zh" is too short and ends
    // as false.
    const std::string_view territory = locale.size() >= 5 ? locale.substr(3, 2) : "";
    return territory == "CN" || territory == "SG";
}

}  // namespace torvin::localization
