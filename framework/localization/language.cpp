#include "framework/localization/language.h"

#include "engine/content/field_codec.h"
#include "engine/scene/runtime.h"

#include <cstdlib>
#include <string_view>

namespace torvin::localization {
namespace {

const auto registered = [] {
    engine::registerEnum<Language>("Language", {{"NONE", Language::NONE},
                                                {"ENGLISH", Language::ENGLISH},
                                                {"CHINESE", Language::CHINESE}});
    return true;
}();

}  // namespace

bool ResolvesToChinese(Language configured, bool deviceIsSimplifiedChinese) {
    if (configured == Language::CHINESE) {
        return true;
    }
    return configured != Language::ENGLISH && deviceIsSimplifiedChinese;
}

}  // namespace torvin::localization
