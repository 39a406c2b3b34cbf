/*
 * Checks the folder's tables in two passes: the first loads each one through Parse and ToTable and
 * keeps its keys, the second compares the key sets in pairs. A table that fails to load
 * contributes its own faults but stays out of the comparison, so it causes no missing-key faults
 * in the others.
 */
#include "framework/localization/localization_check.h"

#include "framework/localization/localization_data.h"
#include "framework/utils/content_json_files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace torvin::localization {
namespace {

struct Table {
    std::string file;  // relative to the content folder
    std::set<std::string> keys;
};

bool looksLikeTable(const nlohmann::json& document) {
    return document.is_object() && document.contains("items") && !document.contains("record") &&
           !document.contains("object") && !document.contains("objects");
}

}  // namespace

std::vector<engine::ContentFault> checkLocalizationTables(const std::filesystem::path& directory) {
    engine::ContentFaults faults;
    std::vector<Table> tables;
    for (const std::string& name : utils::contentJsonFiles(directory)) {
        const std::optional<std::string> text = utils::readContentText(directory, name);
        // With exceptions turned off, malformed JSON parses to a discarded value, which is not an
        // object, so looksLikeTable turns it away.
        if (!text || !looksLikeTable(nlohmann::json::parse(*text, nullptr, false))) {
            continue;  // unreadable or malformed files are the engine check's
        }
        const std::optional<LocalizationData> data = LocalizationData::Parse(*text, name, faults);
        if (!data) {
            continue;
        }
        if (!data->ToTable(name, faults)) {
            continue;
        }
        Table& added = tables.emplace_back();
        added.file = name;
        for (const LocalizationItem& item : data->items) {
            added.keys.insert(item.key);
        }
    }
    // Each pair is visited in both directions, so either side can be the one that lacks a key, and
    // a table compared with itself finds nothing. A key missing from one table and present in two
    // others is reported twice, once for each table that has it.
    for (const Table& table : tables) {
        for (const Table& other : tables) {
            for (const std::string& key : other.keys) {
                if (!table.keys.contains(key)) {
                    faults.add(
                        table.file, "$.items",
                        fmt::format("the key \"{}\" is missing ({} has it)", key, other.file));
                }
            }
        }
    }
    return faults.list();
}

}  // namespace torvin::localization
