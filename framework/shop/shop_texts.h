// The shop's texts made from a localised format with one whole number as {0} ("Lv. {0}").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvin::localization {
class LocalizationManager;
}

namespace torvin::shop {

// The localised text of `key` with `value` as {0}; the text as it stands when it is not a
// format that takes one number.
std::string FormatLocalized(const localization::LocalizationManager& texts, std::string_view key,
                            std::int32_t value);

}  // namespace torvin::shop
