#include "framework/utils/json_text.h"

#include <string_view>

namespace torvin::utils {

std::string malformedJson(const std::exception& failure) {
    // The parser says "[json.exception.parse_error.101] parse error at line 3, column 1: ...".
    std::string_view what = failure.what();
    constexpr std::string_view marker = "parse error ";
    if (const std::size_t at = what.find(marker); at != std::string_view::npos) {
        what.remove_prefix(at + marker.size());
        return "malformed JSON " + std::string(what);
    }
    return "malformed JSON: " + std::string(what);
}

}  // namespace torvin::utils
