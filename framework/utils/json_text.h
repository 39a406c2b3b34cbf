// Parsing JSON text in the framework's source files, with the fault in content's form.
//
// Headers of the framework stay clear of JSON: the JSON type is the caller's template
// argument (`parseJsonText<nlohmann::json>(...)`), so only the source file that reads JSON
// includes the library.
#pragma once

#include "engine/content/content_fault.h"
#include "engine/content/json_depth.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace torvin::utils {

// "malformed JSON at line 3, column 1: syntax error ..." for the parser's exception.
std::string malformedJson(const std::exception& failure);

// The value of `text`; none, with a fault of `file` at `at`, when it is malformed or nests
// deeper than engine::kMaxJsonDepth (a deeper value would overflow the stack of whatever
// copies or writes it).
template <class Json>
std::optional<Json> parseJsonText(std::string_view text, const std::string& file,
                                  engine::ContentFaults& faults, std::string_view at = "$") {
    if (const engine::Status nesting = engine::checkJsonNesting(text); !nesting) {
        faults.add(file, std::string(at), nesting.reason());
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const std::exception& failure) {
        faults.add(file, std::string(at), malformedJson(failure));
        return std::nullopt;
    }
}

// The same for a text that must hold an object; `form` says what it should look like.
template <class Json>
std::optional<Json> parseJsonObject(std::string_view text, const std::string& file,
                                    engine::ContentFaults& faults, std::string_view form) {
    std::optional<Json> value = parseJsonText<Json>(text, file, faults);
    if (value && !value->is_object()) {
        faults.add(file, "$", std::string(form));
        return std::nullopt;
    }
    return value;
}

}  // namespace torvin::utils
