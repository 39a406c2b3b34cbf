// What language the device is set to, as the language rule needs it: simplified Chinese or
// not. One per runtime (`runtime.system<DeviceLanguage>()`).
//
// It reads the locale variables once, when the runtime first asks: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. zh_CN, zh_SG and any zh with the Hans
// script are simplified Chinese; zh_TW, zh_HK, zh_MO, the Hant script, plain zh and every
// other language are not. `set` replaces the answer (tests, a language the player chose).
#pragma once

#include "engine/scene/runtime.h"

#include <string_view>

namespace torvin::localization {

class DeviceLanguage : public engine::System {
public:
    explicit DeviceLanguage(engine::Runtime& runtime);

    bool isSimplifiedChinese() const { return simplifiedChinese_; }
    void set(bool simplifiedChinese) { simplifiedChinese_ = simplifiedChinese; }

    // The rule over one locale value ("zh_CN.UTF-8").
    static bool isSimplifiedChineseLocale(std::string_view locale);

private:
    bool simplifiedChinese_ = false;
};

}  // namespace torvin::localization
