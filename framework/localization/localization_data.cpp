/*
 * Turns a table file's text into a lookup in two stages: Parse checks the JSON structure and
 * returns the records in file order, then ToTable builds the map and refuses repeated keys. Both
 * append to the caller's fault list, which may already hold faults of other files, so success is
 * told by the returned optional and not by an empty list.
 */
#include "framework/localization/localization_data.h"

#include "framework/utils/json_text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace torvin::localization {
namespace {

std::string itemPath(std::size_t index) {
    return fmt::format("$.items[{}]", index);
}

// A member of an item that must be a string: its text, or none with the fault added.
std::optional<std::string> stringMember(const nlohmann::json& item, const char* member,
                                        std::size_t index, const std::string& file,
                                        engine::ContentFaults& faults) {
    const std::string path = itemPath(index) + "." + member;
    const auto found = item.find(member);
    // A missing member has no path of its own, so its fault names the item, such as $.items[3]; a
    // member of the wrong type is named itself, as $.items[3].key.
    if (found == item.end()) {
        faults.add(file, itemPath(index), fmt::format("the item has no \"{}\"", member));
        return std::nullopt;
    }
    if (!found->is_string()) {
        faults.add(file, path, fmt::format("expected a string, found {}", found->type_name()));
        return std::nullopt;
    }
    return found->get<std::string>();
}

}  // namespace

std::optional<LocalizationData> LocalizationData::Parse(std::string_view text,
                                                        const std::string& file,
                                                        engine::ContentFaults& faults) {
    const std::optional<nlohmann::json> parsed = utils::parseJsonObject<nlohmann::json>(
        text, file, faults,
        "a localisation table is {\"items\": [{\"key\": ..., \"value\": ...}, ...]}");
    if (!parsed) {
        return std::nullopt;
    }
    const nlohmann::json& document = *parsed;
    const auto items = document.find("items");
    if (items == document.end()) {
        faults.add(file, "$", "the table has no \"items\"");
        return std::nullopt;
    }
    if (!items->is_array()) {
        faults.add(file, "$.items",
                   fmt::format("expected an array of items, found {}", items->type_name()));
        return std::nullopt;
    }
    // Remembered so that success can be judged by whether this call added faults, whatever the
    // list held before.
    const std::size_t before = faults.size();
    LocalizationData data;
    data.items.reserve(items->size());
    // A bad item does not end the loop, so one run reports the faults of the whole array.
    for (std::size_t i = 0; i < items->size(); ++i) {
        const nlohmann::json& item = (*items)[i];
        if (!item.is_object()) {
            faults.add(file, itemPath(i),
                       fmt::format("expected an item {{\"key\": ..., \"value\": ...}}, found {}",
                                   item.type_name()));
            continue;
        }
        // Both members are read before either result is tested, so an item lacking both gets two
        // faults.
        std::optional<std::string> key = stringMember(item, "key", i, file, faults);
        std::optional<std::string> value = stringMember(item, "value", i, file, faults);
        if (key && value) {
            data.items.push_back({std::move(*key), std::move(*value)});
        }
    }
    // One faulty item discards the good ones too; an empty array adds no fault and gives an empty
    // table that counts as valid.
    if (faults.size() != before) {
        return std::nullopt;
    }
    return data;
}

std::optional<LocalizationTable> LocalizationData::ToTable(const std::string& file,
                                                           engine::ContentFaults& faults) const {
    LocalizationTable table;
    // The views point into the strings of items, which stay unchanged during this const call, so
    // no key is copied for the check.
    std::map<std::string_view, std::size_t> firstUse;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LocalizationItem& item = items[i];
        // Checked before the insertion because emplace on a map silently keeps the first entry.
        // With one key at items 2 and 5, the fault is placed at $.items[5].key and names
        // $.items[2] as the first use.
        if (const auto seen = firstUse.find(item.key); seen != firstUse.end()) {
            faults.add(file, itemPath(i) + ".key",
                       fmt::format("the key \"{}\" is repeated (first at {})", item.key,
                                   itemPath(seen->second)));
            return std::nullopt;
        }
        firstUse.emplace(item.key, i);
        table.emplace(item.key, item.value);
    }
    return table;
}

}  // namespace torvin::localization
