/*
 * Scans JSON text once for its bracket depth, keeping line and column for the message and passing
 * over string contents.
 */
#include "engine/content/json_depth.h"

#include <string>

namespace engine {

Status checkJsonNesting(std::string_view text) {
    std::size_t depth = 0;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (c == '[' || c == '{') {
            // Depth counts the bracket just read: the 256th open level passes and the 257th fails.
            if (++depth > kMaxJsonDepth) {
                return fail("arrays and objects are nested more than " +
                            std::to_string(kMaxJsonDepth) + " levels deep at line " +
                            std::to_string(line) + ", column " + std::to_string(i - lineStart + 1));
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closing bracket without an opening one is a syntax fault, the parser's to name.
            --depth;
        }
    }
    return {};
}

}  // namespace engine
