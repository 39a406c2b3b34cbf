#include "engine/content/content_json.h"

#include "engine/content/content_reader.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {
namespace {

// An array or object being read: arrays take their elements as they come, objects keep
// their members aside until they close (an ordered object copies its members whenever it
// grows, and finding a key in it is a walk over all of them).
struct Open {
    bool array = false;
    Json elements;  // an array's
    std::vector<std::pair<std::string, Json>> members;
    std::string key;                       // the member being read, in an object
    std::unordered_set<std::string> keys;  // the keys so far, once an object is wide
};
static_assert(std::is_nothrow_move_constructible_v<Open>,
              "open values move, never copy, when the stack grows");

// Objects with few members look for a repeated key by walking them; wider ones by a set.
constexpr std::size_t kKeysWalked = 16;

// Builds the value from the parser's events (nlohmann's SAX interface).
class ContentJsonBuilder {
public:
    ContentJsonBuilder(const std::string& file, ContentFaults& faults)
        : file_(file), faults_(faults) {
        open_.reserve(kMaxJsonDepth);
    }

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
    bool string(std::string& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json(std::move(value))); }

    bool start_object(std::size_t) { return start(false); }
    bool start_array(std::size_t) { return start(true); }

    bool key(std::string& key) {
        Open& object = open_.back();
        if (repeated(object, key)) {
            duplicates_.push_back(
                {file_, pathTo(key), "the key \"" + key + "\" is written twice in this object"});
        }
        object.key = std::move(key);
        return true;
    }

    bool end_object() {
        Open closed = std::move(open_.back());
        open_.pop_back();
        Json object = Json::object();
        Json::object_t& members = object.get_ref<Json::object_t&>();
        members.reserve(closed.members.size());
        for (auto& [key, value] : closed.members) {
            members.emplace_back(std::move(key), std::move(value));
        }
        return add(std::move(object));
    }

    bool end_array() {
        Json array = std::move(open_.back().elements);
        open_.pop_back();
        return add(std::move(array));
    }

    bool parse_error(std::size_t, const std::string&, const Json::exception& failure) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> the
        // part a designer needs; a number too large for any type ("1e400") comes as
        // "[json.exception.out_of_range.406] number overflow parsing '1e400'".
        const std::string what = failure.what();
        const std::size_t at = what.find(" at line ");
        const std::size_t kind = what.find("] ");
        faults_.add(file_, "$",
                    at != std::string::npos     ? "malformed JSON " + what.substr(at + 1)
                    : kind != std::string::npos ? "malformed JSON: " + what.substr(kind + 2)
                                                : "malformed JSON: " + what);
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    // Keys written twice, reported only when the text parses (a syntax error says enough).
    std::vector<ContentFault>& duplicates() { return duplicates_; }
    Json take() { return std::move(root_); }

private:
    bool start(bool array) {
        if (open_.size() == kMaxJsonDepth) {
            tooDeep_ = true;  // reported with its line and column by the caller
            return false;
        }
        Open& opened = open_.emplace_back();
        opened.array = array;
        if (array) {
            opened.elements = Json::array();
        }
        return true;
    }

    bool add(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (Open& into = open_.back(); into.array) {
            into.elements.get_ref<Json::array_t&>().push_back(std::move(value));
        } else {
            into.members.emplace_back(std::move(into.key), std::move(value));
        }
        return true;
    }

    static bool repeated(Open& object, const std::string& key) {
        if (object.members.size() < kKeysWalked) {
            return std::any_of(object.members.begin(), object.members.end(),
                               [&key](const auto& member) { return member.first == key; });
        }
        if (object.keys.empty()) {
            for (const auto& member : object.members) {
                object.keys.insert(member.first);
            }
        }
        return !object.keys.insert(key).second;
    }

    // The JSON path of member `key` of the innermost open object.
    std::string pathTo(const std::string& key) const {
        std::vector<ContentReader::Part> parts;
        for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
            const Open& at = open_[i];
            parts.push_back(at.array ? ContentReader::Part{std::string(), at.elements.size(), true}
                                     : ContentReader::Part{at.key, 0, false});
        }
        parts.push_back({key, 0, false});
        return ContentReader::format(parts);
    }

    const std::string& file_;
    ContentFaults& faults_;
    std::vector<Open> open_;
    Json root_;
    std::vector<ContentFault> duplicates_;
    bool tooDeep_ = false;
};

}  // namespace

std::optional<Json> parseContentJson(std::string_view text, const std::string& file,
                                     ContentFaults& faults) {
    ContentJsonBuilder builder(file, faults);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.tooDeep()) {
        // The parser stopped at the bracket past the limit, so the scan finds it.
        const Status nesting = checkJsonNesting(text);
        faults.add(file, "$",
                   nesting ? "arrays and objects are nested too deep" : nesting.reason());
        return std::nullopt;
    }
    if (!parsed) {
        return std::nullopt;
    }
    if (!builder.duplicates().empty()) {
        for (ContentFault& fault : builder.duplicates()) {
            faults.add(std::move(fault));
        }
        return std::nullopt;
    }
    return builder.take();
}

}  // namespace engine
