/*
 * Puts one number into a localised text, returning the text unchanged when fmt rejects it.
 */
#include "framework/shop/shop_texts.h"

#include "framework/localization/localization_manager.h"

#include <fmt/format.h>

namespace torvin::shop {

std::string FormatLocalized(const localization::LocalizationManager& texts, std::string_view key,
                            std::int32_t value) {
    const std::string format = texts.GetLocalizedValue(key);
    try {
        // The format is known only at run time, so a malformed one throws here.
        return fmt::format(fmt::runtime(format), value);
    } catch (const fmt::format_error&) {
        return format;
    }
}

}  // namespace torvin::shop
