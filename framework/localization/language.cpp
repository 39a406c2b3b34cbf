/*
 * Registers the language names that content may use, and keeps the language rule a pure function
 * by leaving the device query to a separate call whose answer is passed in.
 */
#include "framework/localization/language.h"

#include "engine/content/codec_for.h"
#include "engine/platform/device_facts.h"

namespace torvin::localization {
namespace {

const auto registered = [] {
    engine::registerEnum<Language>(
        "Language",
        {{"NONE", Language::NONE}, {"ENGLISH", Language::ENGLISH}, {"CHINESE", Language::CHINESE}});
    return true;
}();

}  // namespace

bool ResolvesToChinese(Language configured, bool deviceIsSimplifiedChinese) {
    // The configured language outweighs the device: on a simplified Chinese device ENGLISH gives
    // false and NONE gives true.
    if (configured == Language::CHINESE) {
        return true;
    }
    return configured != Language::ENGLISH && deviceIsSimplifiedChinese;
}

bool DeviceIsSimplifiedChinese(engine::Runtime& runtime) {
    return runtime.system<engine::DeviceFacts>().isSimplifiedChinese();
}

}  // namespace torvin::localization
