// A localisation table: the file's records and the lookup built from them.
//
// A table file is UTF-8 JSON: {"items": [{"key": "UNLOCK", "value": "Unlock"}, ...]}. A
// value may hold the placeholders {0} and {1} where its caller formats it. Other members,
// at the top and in items, are ignored. Keys are unique within a file: a repeated key makes
// the whole table unusable, so a designer's slip shows as keys on screen rather than as
// the wrong one of two texts.
#pragma once

#include "engine/content/content_fault.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvin::localization {

struct LocalizationItem {
    std::string key;
    std::string value;
};

// Key to text, looked up by any string view.
using LocalizationTable = std::map<std::string, std::string, std::less<>>;

struct LocalizationData {
    std::vector<LocalizationItem> items;  // in file order

    // Reads a table file's text; `file` names it in faults ("file: json-path: message").
    // None when anything is wrong, with every structural fault added to `faults`.
    static std::optional<LocalizationData> Parse(std::string_view text, const std::string& file,
                                                 engine::ContentFaults& faults);

    // The lookup, every item added in file order. The first repeated key stops the build:
    // none, with the fault (its JSON path, and that of its first use) added to `faults`.
    std::optional<LocalizationTable> ToTable(const std::string& file,
                                             engine::ContentFaults& faults) const;
};

}  // namespace torvin::localization
