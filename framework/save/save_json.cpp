#include "framework/save/save_json.h"

#include "framework/save/json_scanner.h"
#include "framework/save/save_fields.h"
#include "framework/utils/json_text.h"
#include "framework/utils/utf8.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace torvin::save {

namespace {

// No record has more fields than this.
constexpr std::size_t kMaxFields = 8;

// ---- writing ----
//
// Straight into one string reserved to a bound of the document's length, with the library's
// spelling of every value so that the text is the one the library would print: floats in its
// shortest form that reads back to the same double (with ".0" when it looks whole), control
// characters escaped as \u00xx, everything else of UTF-8 as it is.

class DocumentWriter {
public:
    explicit DocumentWriter(std::size_t capacity) { out_.reserve(capacity); }

    std::string take() { return std::move(out_); }

    void write(const std::string& text) {
        out_ += '"';
        std::size_t plain = 0;  // start of the run not yet copied
        std::size_t at = 0;
        while (at < text.size()) {
            const auto c = static_cast<unsigned char>(text[at]);
            if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
                ++at;
                continue;
            }
            std::size_t length = 1;
            if (c >= 0x80) {
                length = multibyteLength(text, at);
                if (length != 0) {
                    at += length;
                    continue;
                }
            }
            out_.append(text, plain, at - plain);
            writeSpecial(c);
            ++at;
            plain = at;
        }
        out_.append(text, plain, text.size() - plain);
        out_ += '"';
    }

    void write(bool flag) { out_ += flag ? "true" : "false"; }

    void write(std::int32_t whole) {
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), whole).ptr;
        out_.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    }

    // The float widened to double, so that its digits read back to that very float. A value
    // that is not finite has no JSON form (the library would print null, which no reader takes
    // as a number): infinities are written as the largest float of their sign, NaN as 0.
    void write(float number) {
        if (std::isnan(number)) {
            number = 0.0f;
        } else if (std::isinf(number)) {
            number = std::copysign(std::numeric_limits<float>::max(), number);
        }
        std::array<char, 64> digits{};
        const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(),
                                                     static_cast<double>(number));
        out_.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    }

    template <class Entry>
    void write(const std::vector<Entry>& list) {
        out_ += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i != 0) {
                out_ += ',';
            }
            write(list[i]);
        }
        out_ += ']';
    }

    template <SaveRecord T>
    void write(const T& record) {
        out_ += '{';
        bool first = true;
        // eachField takes the record by reference to serve reading too; writing only reads it.
        eachField(const_cast<T&>(record), [this, &first](const char* key, const auto& field) {
            if (!first) {
                out_ += ',';
            }
            first = false;
            out_ += '"';
            out_ += key;
            out_ += "\":";
            write(field);
        });
        out_ += '}';
    }

private:
    // A byte that cannot stand in a string as it is: an escape, or U+FFFD for a byte that is
    // not part of valid UTF-8 (a record's texts come from files and devices; a document the
    // reader refuses would lose the whole save).
    void writeSpecial(unsigned char c) {
        switch (c) {
            case '"':
                out_ += "\\\"";
                return;
            case '\\':
                out_ += "\\\\";
                return;
            case '\b':
                out_ += "\\b";
                return;
            case '\f':
                out_ += "\\f";
                return;
            case '\n':
                out_ += "\\n";
                return;
            case '\r':
                out_ += "\\r";
                return;
            case '\t':
                out_ += "\\t";
                return;
            default:
                break;
        }
        if (c >= 0x80) {
            utils::appendUtf8(out_, utils::kReplacement);
            return;
        }
        constexpr char hex[] = "0123456789abcdef";
        out_ += "\\u00";
        out_ += hex[c >> 4];
        out_ += hex[c & 0xF];
    }

    std::string out_;
};

// A bound of the written length of each value (exact for texts without escapes).
std::size_t lengthBound(const std::string& text) {
    return text.size() + 2;
}
std::size_t lengthBound(bool) {
    return 5;
}
std::size_t lengthBound(std::int32_t) {
    return 11;
}
std::size_t lengthBound(float) {
    return 24;
}

template <SaveRecord T>
std::size_t lengthBound(const T& record);

template <class Entry>
std::size_t lengthBound(const std::vector<Entry>& list) {
    std::size_t length = 2;
    for (const Entry& entry : list) {
        length += lengthBound(entry) + 1;
    }
    return length;
}

template <SaveRecord T>
std::size_t lengthBound(const T& record) {
    std::size_t length = 2;
    eachField(const_cast<T&>(record), [&length](const char* key, const auto& field) {
        length += std::char_traits<char>::length(key) + 4 + lengthBound(field);
    });
    return length;
}

// ---- reading ----
//
// A reader per member type takes its value from the scanner, or passes the value over and
// answers what was expected there. A wrong member does not stop the reading: the rest of the
// text must still be JSON (a text that is not JSON is refused as such, whatever else is wrong
// with it). Of several wrong members, the one reported is the first in the record's order of
// fields and lists' order of entries, not the first in the text. The place of a fault is only
// spelled out on the way up from one ("[3]", ".value", ...), so a document that reads builds no
// path at all.

struct WrongMember {
    std::string place;  // the path below the reader that answers it, e.g. "[1].value"
    std::string_view expected;
};
using Fault = std::optional<WrongMember>;

// Passes over the value and answers that `expected` was due.
Fault mismatch(JsonScanner& scanner, std::string_view expected) {
    scanner.skipValue();
    return WrongMember{"", expected};
}

bool startsNumber(char c) {
    return c == '-' || (c >= '0' && c <= '9');
}

Fault read(JsonScanner& scanner, std::string& into) {
    if (scanner.peek() != '"') {
        return mismatch(scanner, "a string");
    }
    into.assign(scanner.string());
    return {};
}

Fault read(JsonScanner& scanner, bool& into) {
    const char c = scanner.peek();
    if (c != 't' && c != 'f') {
        return mismatch(scanner, "true or false");
    }
    into = scanner.boolean();
    return {};
}

Fault read(JsonScanner& scanner, std::int32_t& into) {
    constexpr std::string_view expected = "a whole number within 32 bits";
    if (!startsNumber(scanner.peek())) {
        return mismatch(scanner, expected);
    }
    using Kind = JsonScanner::Number::Kind;
    const JsonScanner::Number number = scanner.number();
    constexpr std::int32_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t high = std::numeric_limits<std::int32_t>::max();
    if (number.kind == Kind::Signed && number.whole >= low && number.whole <= high) {
        into = static_cast<std::int32_t>(number.whole);
        return {};
    }
    if (number.kind == Kind::Unsigned && number.wholeUnsigned <= static_cast<std::uint64_t>(high)) {
        into = static_cast<std::int32_t>(number.wholeUnsigned);
        return {};
    }
    return WrongMember{"", expected};
}

// Any number, taken as the library takes it to a double first.
Fault read(JsonScanner& scanner, float& into) {
    if (!startsNumber(scanner.peek())) {
        return mismatch(scanner, "a number");
    }
    using Kind = JsonScanner::Number::Kind;
    const JsonScanner::Number number = scanner.number();
    const double value = number.kind == Kind::Signed     ? static_cast<double>(number.whole)
                         : number.kind == Kind::Unsigned ? static_cast<double>(number.wholeUnsigned)
                                                         : number.real;
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return WrongMember{"", "a number within the range of a 32-bit float"};
    }
    into = static_cast<float>(value);
    return {};
}

template <SaveRecord T>
Fault read(JsonScanner& scanner, T& into);

// A list is read whole: its entries start from their own initial values.
template <class Entry>
Fault read(JsonScanner& scanner, std::vector<Entry>& into) {
    if (scanner.peek() != '[') {
        return mismatch(scanner, "an array");
    }
    scanner.take('[');
    std::vector<Entry> list;
    Fault fault;
    if (!scanner.takeIf(']')) {
        do {
            if (fault) {
                scanner.skipValue();
                continue;
            }
            Entry entry;
            if (Fault wrong = read(scanner, entry)) {
                wrong->place = "[" + std::to_string(list.size()) + "]" + wrong->place;
                fault = std::move(wrong);
            } else {
                list.push_back(std::move(entry));
            }
        } while (scanner.takeIf(','));
        scanner.take(']');
    }
    if (!fault) {
        into = std::move(list);
    }
    return fault;
}

// The place of `key` in the fields of `record`, or none.
template <SaveRecord T>
std::optional<std::size_t> fieldIndex(T& record, std::string_view key) {
    std::optional<std::size_t> found;
    std::size_t index = 0;
    eachField(record, [&](const char* name, auto&) {
        if (!found && key == name) {
            found = index;
        }
        ++index;
    });
    return found;
}

// A record: the members the object holds are read, the others keep their values, unknown keys
// are passed over. A key given twice is left to the full parser, whose rule (the last value
// counts) the scanner does not repeat.
template <SaveRecord T>
Fault read(JsonScanner& scanner, T& into) {
    if (scanner.peek() != '{') {
        return mismatch(scanner, "an object");
    }
    scanner.take('{');
    std::array<bool, kMaxFields> seen{};
    Fault first;  // the fault of the earliest field among those that have one
    std::size_t firstIndex = kMaxFields;
    if (!scanner.takeIf('}')) {
        do {
            if (scanner.peek() != '"') {
                JsonScanner::refuse();
            }
            const std::optional<std::size_t> index = fieldIndex(into, scanner.string());
            scanner.take(':');
            if (!index) {
                scanner.skipValue();
                continue;
            }
            if (seen[*index]) {
                JsonScanner::refuse();
            }
            seen[*index] = true;
            std::size_t at = 0;
            eachField(into, [&](const char* key, auto& field) {
                if (at++ != *index) {
                    return;
                }
                if (Fault wrong = read(scanner, field); wrong && *index < firstIndex) {
                    wrong->place = "." + std::string(key) + wrong->place;
                    first = std::move(wrong);
                    firstIndex = *index;
                }
            });
        } while (scanner.takeIf(','));
        scanner.take('}');
    }
    return first;
}

// Reads the whole of `text` onto `save`; throws JsonScanner::Refused for text the scanner does
// not take.
Fault readDocument(std::string_view text, GameSave& save) {
    JsonScanner scanner(text);
    Fault fault = read(scanner, save);
    scanner.finish();
    return fault;
}

// ---- the full parser, for text the scanner refuses ----
//
// The library parses the text and gives the verdict (and the message) on what is not JSON. A
// text it takes is cut down to the members the record reads (unknown keys dropped, a value of
// the wrong kind where a record or list is due replaced by null, which is as wrong) and printed
// again: that text holds each key once, every number in a double's range, and is no deeper than
// the record, so the scanner reads it with the same outcome as the parsed tree.
//
// The tree is the library's plain one, whose objects are maps: the ordered kind keeps an object's
// members in a vector of pairs with a constant key, which growing copies value by value, a
// recursion that a deep value followed by one more key turns into a stack overflow. Order does
// not matter here; the record's order of fields decides.

using Json = nlohmann::json;

template <class Field>
void keepReadable(Json& value, Field&) {
    if (value.is_structured()) {
        value = nullptr;
    }
}

template <SaveRecord T>
void keepReadable(Json& value, T& shape);

template <class Entry>
void keepReadable(Json& value, std::vector<Entry>&) {
    if (!value.is_array()) {
        if (value.is_structured()) {
            value = nullptr;
        }
        return;
    }
    for (Json& element : value) {
        Entry entry;
        keepReadable(element, entry);
    }
}

template <SaveRecord T>
void keepReadable(Json& value, T& shape) {
    if (!value.is_object()) {
        if (value.is_structured()) {
            value = nullptr;
        }
        return;
    }
    Json kept = Json::object();
    eachField(shape, [&value, &kept](const char* key, auto& field) {
        if (const auto found = value.find(key); found != value.end()) {
            keepReadable(*found, field);
            kept[key] = std::move(*found);
        }
    });
    value = std::move(kept);
}

}  // namespace

std::string writeSaveDocument(GameSave& save) {
    save.OnBeforeSerialize();
    DocumentWriter writer(lengthBound(save));
    writer.write(save);
    return writer.take();
}

engine::Status readSaveDocument(std::string_view text, GameSave& save) {
    GameSave loaded = save;
    Fault fault;
    try {
        fault = readDocument(text, loaded);
    } catch (const JsonScanner::Refused&) {
        std::string readable;
        try {
            Json document = Json::parse(text);
            keepReadable(document, loaded);
            readable = document.dump();
        } catch (const std::exception& failure) {
            return engine::fail("the save document is not JSON: " + utils::malformedJson(failure));
        }
        loaded = save;
        try {
            fault = readDocument(readable, loaded);
        } catch (const JsonScanner::Refused&) {
            return engine::fail("the save document cannot be read back from its parsed form");
        }
    }
    if (fault) {
        return engine::fail("the save document has a wrong member: $" + fault->place +
                            ": expected " + std::string(fault->expected));
    }
    loaded.OnAfterDeserialize();
    save = std::move(loaded);
    return {};
}

}  // namespace torvin::save
