/*
 * Loads UTF-8 text files as TextAsset objects. A loader is registered during static
 * initialisation; when called, it reads the file up to kContentJsonLimit and passes the bytes to
 * fromBytes, which drops a byte-order mark and lets findInvalidUtf8 check the rest. A failure at
 * either step returns null with the reason in `error`.
 */
#include "engine/content/text_asset.h"

#include "engine/content/asset_types.h"
#include "engine/platform/files.h"

namespace engine {

std::size_t findInvalidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return i;
        }
        // A sequence cut short by the end of the text is reported at its lead byte. Testing here
        // also keeps the loop below inside the buffer.
        if (i + length > size) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return i;
            }
            // Each continuation byte adds six low bits: E2 82 AC gives 0x2, then 0x82, then
            // 0x20AC.
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
        const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        // The bit patterns alone are not enough: C0 80 passes the loop but decodes to 0, below the
        // 0x80 that two bytes must reach.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

std::shared_ptr<TextAsset> TextAsset::fromBytes(std::string bytes, std::string& error) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        bytes.erase(0, 3);
    }
    if (const std::size_t bad = findInvalidUtf8(bytes); bad != std::string::npos) {
        error = "not UTF-8 text (a bad byte at offset " + std::to_string(bad) + ")";
        return nullptr;
    }
    auto asset = std::make_shared<TextAsset>();
    asset->text = std::move(bytes);
    return asset;
}

namespace {

// The constant exists for its initialiser, which performs the registration as a side effect.
const bool registered = [] {
    registerAssetType<TextAsset>("text file", {},
                                 [](const std::filesystem::path& file,
                                    std::string& error) -> std::shared_ptr<const TextAsset> {
                                     Result<std::string> bytes =
                                         readWholeFile(file, kContentJsonLimit);
                                     if (!bytes) {
                                         error = bytes.reason();
                                         return nullptr;
                                     }
                                     return TextAsset::fromBytes(std::move(bytes).value(), error);
                                 });
    return true;
}();

}  // namespace
}  // namespace engine
