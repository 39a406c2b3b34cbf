/*
 * Reads JSON text in one forward pass, with the caller asking for the token it expects next. The
 * calls share one position in the text, and the token readers move it past what they accept. Input
 * that breaks the grammar ends in refuse(), which the code relies on not to return. Strings
 * without escapes are handed out as views into the text; the others are built in a shared buffer.
 * A caller reads its values, passes over unwanted ones with skipValue, and ends with finish.
 */
#include "framework/save/json_scanner.h"

#include "framework/utils/utf8.h"

#include <charconv>
#include <system_error>

namespace torvin::save {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of hex digit `c`, or -1.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// The second byte's range depends on the first so that overlong forms, surrogates and code
// points beyond U+10FFFF are refused; the others are continuation bytes.
std::size_t multibyteLength(std::string_view text, std::size_t at) {
    // Bytes past the end read as 0, which is outside the accepted ranges, so a sequence cut short
    // by the end of the text gives 0 without a separate length check.
    const auto byte = [text, at](std::size_t offset) {
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
    };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    // Leads C0 and C1 could only form overlong encodings of ASCII. ASCII itself also gives 0 here,
    // so callers must handle it first.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // U+0800, the first code point needing three bytes, is E0 A0 80, so a smaller second byte
        // after E0 is overlong. ED A0 80 would be the surrogate U+D800, hence the upper limit 9F
        // after ED.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The four-byte range runs from F0 90 80 80 (U+10000) to F4 8F BF BF (U+10FFFF).
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

JsonScanner::JsonScanner(std::string_view text) : text_(text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    // A leading UTF-8 byte order mark is passed over; substr clamps, so a shorter text is fine.
    if (text_.substr(0, mark.size()) == mark) {
        pos_ = mark.size();
    }
}

void JsonScanner::skipSpace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            return;
        }
        ++pos_;
    }
}

// The end of the text reads as '\0', which matches no token, so callers need no end check of their
// own. A real NUL byte looks the same here; finish tells them apart by position.
char JsonScanner::peek() {
    skipSpace();
    return pos_ < text_.size() ? text_[pos_] : '\0';
}

void JsonScanner::take(char c) {
    if (peek() != c) {
        refuse();
    }
    ++pos_;
}

bool JsonScanner::takeIf(char c) {
    if (peek() != c) {
        return false;
    }
    ++pos_;
    return true;
}

void JsonScanner::finish() {
    skipSpace();
    if (pos_ != text_.size()) {
        refuse();
    }
}

// The escape at pos_ (its backslash), appended to decoded_.
void JsonScanner::decodeEscape() {
    // Reads four hex digits at `at` without moving pos_; the caller advances.
    const auto hex4 = [this](std::size_t at) {
        if (at + 4 > text_.size()) {
            refuse();
        }
        std::uint32_t code = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int digit = hexValue(text_[at + i]);
            if (digit < 0) {
                refuse();
            }
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        return code;
    };
    if (pos_ + 1 >= text_.size()) {
        refuse();
    }
    const char kind = text_[pos_ + 1];
    pos_ += 2;
    switch (kind) {
        case '"':
        case '\\':
        case '/':
            decoded_ += kind;
            return;
        case 'b':
            decoded_ += '\b';
            return;
        case 'f':
            decoded_ += '\f';
            return;
        case 'n':
            decoded_ += '\n';
            return;
        case 'r':
            decoded_ += '\r';
            return;
        case 't':
            decoded_ += '\t';
            return;
        case 'u':
            break;
        default:
            refuse();
    }
    std::uint32_t code = hex4(pos_);
    pos_ += 4;
    // A low surrogate cannot come first.
    if (code >= 0xDC00 && code <= 0xDFFF) {
        refuse();
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
        // A high surrogate is only valid followed by the escape of a low one.
        if (pos_ + 2 > text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
            refuse();
        }
        const std::uint32_t second = hex4(pos_ + 2);
        if (second < 0xDC00 || second > 0xDFFF) {
            refuse();
        }
        pos_ += 6;
        // Each half carries ten bits: D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
    }
    utils::appendUtf8(decoded_, code);
}

// A result that had escapes points into decoded_, which the next escaped string overwrites, even
// one read by skipValue. Copy it before reading on if it is still needed.
std::string_view JsonScanner::string() {
    take('"');
    const std::size_t start = pos_;
    bool escaped = false;
    while (pos_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            const std::string_view plain = text_.substr(start, pos_ - start);
            ++pos_;
            return escaped ? std::string_view(decoded_) : plain;
        }
        // JSON allows control characters only in escaped form.
        if (c < 0x20) {
            refuse();
        }
        if (c == '\\') {
            // The first escape switches to the buffer: the run read so far is copied in, replacing
            // any earlier string, and later characters are appended.
            if (!escaped) {
                escaped = true;
                decoded_.assign(text_.substr(start, pos_ - start));
            }
            decodeEscape();
            continue;
        }
        const std::size_t from = pos_;
        if (c < 0x80) {
            ++pos_;
        } else if (const std::size_t length = multibyteLength(text_, pos_); length != 0) {
            pos_ += length;
        } else {
            refuse();
        }
        if (escaped) {
            decoded_.append(text_.substr(from, pos_ - from));
        }
    }
    // The text ended before the closing quote.
    refuse();
}

// The grammar is checked by hand first because from_chars also accepts forms JSON forbids, such as
// "inf" or "1.". The conversion then sees exactly the checked characters.
JsonScanner::Number JsonScanner::number() {
    skipSpace();
    const std::size_t start = pos_;
    const auto digits = [this] {
        const std::size_t from = pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            ++pos_;
        }
        return pos_ - from;
    };
    const bool negative = pos_ < text_.size() && text_[pos_] == '-';
    if (negative) {
        ++pos_;
    }
    // A leading zero stands alone: "012" yields 0 and leaves "12", which the caller's next take or
    // finish refuses.
    if (pos_ < text_.size() && text_[pos_] == '0') {
        ++pos_;
    } else if (digits() == 0) {
        refuse();
    }
    bool whole = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        whole = false;
        if (digits() == 0) {
            refuse();
        }
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        whole = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            ++pos_;
        }
        if (digits() == 0) {
            refuse();
        }
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    Number number;
    if (whole) {
        // Whole numbers beyond 64 bits are held as doubles, as the library holds them.
        if (negative) {
            if (std::from_chars(first, last, number.whole).ec == std::errc()) {
                number.kind = Number::Kind::Signed;
                return number;
            }
        } else if (std::from_chars(first, last, number.wholeUnsigned).ec == std::errc()) {
            number.kind = Number::Kind::Unsigned;
            return number;
        }
    }
    // A double that overflows or underflows is left to the full parser and its rules.
    if (std::from_chars(first, last, number.real).ec != std::errc()) {
        refuse();
    }
    number.kind = Number::Kind::Double;
    return number;
}

// Skips no space, so callers peek first. Only the word itself is matched; whatever follows it is
// left to the next call.
void JsonScanner::literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
        refuse();
    }
    pos_ += word.size();
}

bool JsonScanner::boolean() {
    if (peek() == 't') {
        literal("true");
        return true;
    }
    literal("false");
    return false;
}

// One value that opens no object or array.
void JsonScanner::scalar() {
    switch (peek()) {
        case '"':
            string();
            return;
        case 't':
            literal("true");
            return;
        case 'f':
            literal("false");
            return;
        case 'n':
            literal("null");
            return;
        // Anything else, including the end of the text, goes to number, which refuses what does
        // not start like one.
        default:
            number();
    }
}

// Iterative, so that deep nesting costs no stack: open_ holds the closing bracket of each
// value being passed over.
void JsonScanner::skipValue() {
    open_.clear();
    for (;;) {
        // At the start of a value.
        const char c = peek();
        if (c == '{' || c == '[') {
            ++pos_;
            const char close = c == '{' ? '}' : ']';
            // An empty object or array is complete at once and counts as a finished value, so it
            // never enters open_.
            if (!takeIf(close)) {
                open_ += close;
                if (close == '}') {
                    string();
                    take(':');
                }
                continue;
            }
        } else {
            scalar();
        }
        // After a value: close what ends here, up to the next member or element.
        for (;;) {
            // Checked before the comma, since a comma after the outermost value belongs to the
            // caller.
            if (open_.empty()) {
                return;
            }
            // In {"a":[1,2]}, open_ is "}]" when 1 has been read; the comma leads to 2, then ']'
            // and '}' are taken in turn and the loop ends. After a comma a value must follow, so
            // "[1,]" is refused.
            if (takeIf(',')) {
                if (open_.back() == '}') {
                    string();
                    take(':');
                }
                break;
            }
            take(open_.back());
            open_.pop_back();
        }
    }
}

}  // namespace torvin::save
