/*
 * Turns an answer's bytes into well-formed UTF-8 text and form fields into the body of a POST,
 * both by copying the input piece by piece into a new string.
 */
#include "engine/platform/web_types.h"

#include "engine/content/text_asset.h"

namespace engine {

std::string WebResponse::text() const {
    std::string_view rest = body;
    if (rest.starts_with("\xEF\xBB\xBF")) {
        rest.remove_prefix(3);
    }
    std::string out;
    out.reserve(rest.size());
    for (;;) {
        const std::size_t bad = findInvalidUtf8(rest);
        out.append(rest.substr(0, bad));
        if (bad == std::string_view::npos) {
            return out;
        }
        out += "\xEF\xBF\xBD";
        // Skipping one byte gives each bad byte its own U+FFFD and makes sure the loop ends:
        // "A\xFFB" becomes A, U+FFFD, B.
        rest.remove_prefix(bad + 1);
    }
}

namespace {

void appendEncoded(std::string& out, std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char c : text) {
        // A plain char may be negative, which would spoil the digit index below; the byte 0xC3
        // gives C and 3, so "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool letterOrDigit = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                   (byte >= '0' && byte <= '9');
        if (letterOrDigit || c == '*' || c == '-' || c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        }
    }
}

}  // namespace

std::string encodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // After the first field the body holds at least its '=', so this works even for an empty
        // name.
        if (!body.empty()) {
            body += '&';
        }
        appendEncoded(body, name);
        body += '=';
        appendEncoded(body, value);
    }
    return body;
}

}  // namespace engine
