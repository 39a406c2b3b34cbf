// Writing code points as UTF-8, for the readers that decode text (escapes, UTF-16, UTF-32).
#pragma once

#include <string>

namespace torvin::utils {

// The replacement character, written for what cannot stand in UTF-8.
constexpr char32_t kReplacement = 0xFFFD;

// Appends the UTF-8 form of `point`; a surrogate or a point past U+10FFFF appends U+FFFD.
void appendUtf8(std::string& out, char32_t point);

}  // namespace torvin::utils
