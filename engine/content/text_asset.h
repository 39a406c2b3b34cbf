// A text file of content/ (localisation tables, notes, any UTF-8 text), read whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct TextAsset {
    std::string text;  // UTF-8, without a byte-order mark

    // Checks that `bytes` are UTF-8 and drops a leading byte-order mark; none with the
    // reason (the byte offset of the first bad sequence) otherwise.
    static std::shared_ptr<TextAsset> fromBytes(std::string bytes, std::string& error);
};

// The offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t findInvalidUtf8(std::string_view text);

}  // namespace engine
