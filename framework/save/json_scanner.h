// A strict, tree-less JSON scanner for the save document's reader: it walks the text once and
// hands out each token as it comes (strings as views into the text where they hold no escape).
//
// Guarantees:
// - It accepts no text that a conforming parser refuses: the grammar of RFC 8259, strings that
//   are valid UTF-8 (RFC 3629: no overlong forms, no encoded surrogates), escapes with paired
//   surrogates, no control characters in strings, one optional UTF-8 byte-order mark, nothing
//   after the value.
// - Numbers are classified as the JSON library classifies them: a whole number without a sign
//   is unsigned, with a sign signed, one beyond 64 bits or with a fraction or an exponent is a
//   double, correctly rounded.
// - Whatever it does not take (a syntax fault, a number beyond a double's range, anything
//   unusual) it refuses by throwing `JsonScanner::Refused`, without a reason: the caller hands
//   such a text to the full parser, whose verdict and message stand. The scanner only has to be
//   fast on good text and never lenient.
// - Values are passed over without recursion, so no nesting depth exhausts the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvin::save {

// The length of the UTF-8 sequence (two to four bytes) that starts at `at` in `text`, or 0 when
// the bytes there are no valid sequence (RFC 3629: no overlong forms, no surrogates, nothing
// beyond U+10FFFF).
std::size_t multibyteLength(std::string_view text, std::size_t at);

class JsonScanner {
public:
    // Thrown for any text the scanner does not take.
    struct Refused {};

    // A number token, as the JSON library would hold it.
    struct Number {
        enum class Kind { Signed, Unsigned, Double };
        Kind kind = Kind::Signed;
        std::int64_t whole = 0;
        std::uint64_t wholeUnsigned = 0;
        double real = 0.0;
    };

    // A scanner at the start of `text` (after its byte-order mark, if any). `text` must outlive
    // the scanner and the views it hands out.
    explicit JsonScanner(std::string_view text);

    // The next character after white space, without taking it; '\0' at the end of the text.
    char peek();
    // Takes `c` as the next character after white space, or refuses.
    void take(char c);
    // Takes `c` if it is the next character after white space.
    bool takeIf(char c);

    // The string at the next character (which must be '"'), decoded. The view lasts until the
    // next call of the scanner.
    std::string_view string();
    // The number at the next character.
    Number number();
    // The literal true or false at the next character.
    bool boolean();
    // Passes over one whole value of any kind, checking it as strictly as the rest.
    void skipValue();
    // Refuses unless only white space is left.
    void finish();

    [[noreturn]] static void refuse() { throw Refused{}; }

private:
    void skipSpace();
    void literal(std::string_view word);
    void scalar();
    void decodeEscape();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string decoded_;  // a string with escapes, decoded
    std::string open_;     // the closing brackets of the values being skipped
};

}  // namespace torvin::save
