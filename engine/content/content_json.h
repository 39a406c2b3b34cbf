// Parsing the JSON of content files.
//
// Content JSON is ordinary JSON read more strictly than a plain parser reads it: a key
// written twice in one object is a fault (it would silently lose its first value), and
// arrays and objects nest at most kMaxJsonDepth levels deep (json_depth.h). The parse is linear in
// the size of the text, however wide an object is, and never recurses: the value is built from the
// parser's events on a stack of open arrays and objects, each object's members moved into place
// once when it closes, so no part of the value is copied on the way.
#pragma once

#include "engine/content/content_fault.h"
#include "engine/content/json_depth.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The JSON of content files: members stay in the order they were written.
using Json = nlohmann::ordered_json;

// The value of a content file's text; none, with a fault at "$" naming line and column
// (or at the path of each key written twice), when it is malformed.
std::optional<Json> parseContentJson(std::string_view text, const std::string& file,
                                     ContentFaults& faults);

}  // namespace engine
