/*
 * Encodes one code point as one to four UTF-8 bytes, appended to the caller's string.
 */
#include "framework/utils/utf8.h"

namespace torvin::utils {

void appendUtf8(std::string& out, char32_t point) {
    // Replacement comes before the length is chosen, so a bad point takes the three-byte branch as
    // EF BF BD.
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        point = kReplacement;
    }
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        // For example, U+20AC splits into 2, 02 and 2C, giving E2 82 AC.
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace torvin::utils
