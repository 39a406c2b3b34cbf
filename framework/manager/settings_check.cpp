#include "framework/manager/settings_check.h"

#include "framework/manager/custom_settings.h"
#include "framework/manager/game_settings.h"
#include "framework/utils/content_json_files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace torvin::manager {
namespace {

bool isRecord(const nlohmann::json& document, std::string_view type) {
    if (!document.is_object()) {
        return false;
    }
    const auto record = document.find("record");
    return record != document.end() && record->is_string() && record->get<std::string>() == type;
}

// The type of an authored switch, by name or number; none for a value the engine's check
// reports.
std::optional<SwitcherType> typeOf(const nlohmann::json& switcher) {
    if (!switcher.is_object() || !switcher.contains("type")) {
        return std::nullopt;
    }
    const nlohmann::json& type = switcher["type"];
    if (type.is_string()) {
        return switcherTypeNamed(type.get<std::string>());
    }
    if (type.is_number_integer()) {
        return switcherTypeNumbered(type.get<std::int64_t>());
    }
    return std::nullopt;
}

// The record's field `name` when it is an array; an empty array otherwise (the engine's check
// reports a field of the wrong shape).
const nlohmann::json& arrayField(const nlohmann::json& document, const char* name) {
    static const nlohmann::json none = nlohmann::json::array();
    const auto fields = document.find("fields");
    if (fields == document.end() || !fields->is_object()) {
        return none;
    }
    const auto field = fields->find(name);
    return field != fields->end() && field->is_array() ? *field : none;
}

// The first switch whose type an earlier one already has: the lookup stops there.
void checkSwitches(const nlohmann::json& document, const std::string& file,
                   engine::ContentFaults& faults) {
    const nlohmann::json& switchers = arrayField(document, "switchers");
    std::map<SwitcherType, std::size_t> first;
    for (std::size_t i = 0; i < switchers.size(); ++i) {
        const std::optional<SwitcherType> type = typeOf(switchers[i]);
        if (!type) {
            continue;
        }
        if (const auto seen = first.find(*type); seen != first.end()) {
            faults.add(file, fmt::format("$.fields.switchers[{}].type", i),
                       describeDuplicateSwitch(*type, i, seen->second));
            return;
        }
        first.emplace(*type, i);
    }
}

// A shop category named like an earlier one: the shop keys its categories by name, so the
// second one would be unreachable.
void checkShopCategories(const nlohmann::json& document, const std::string& file,
                         engine::ContentFaults& faults) {
    const nlohmann::json& categories = arrayField(document, "shopItems");
    std::map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const nlohmann::json& category = categories[i];
        if (!category.is_object() || !category.contains("name") || !category["name"].is_string()) {
            continue;
        }
        const std::string name = category["name"].get<std::string>();
        if (const auto seen = first.find(name); seen != first.end()) {
            faults.add(file, fmt::format("$.fields.shopItems[{}].name", i),
                       fmt::format("a second shop category named \"{}\" (the first is "
                                   "shopItems[{}]); the shop cannot reach it",
                                   name, seen->second));
            continue;
        }
        first.emplace(name, i);
    }
}

// A category without level templates: the game glue could create no level of it.
void checkCategories(const nlohmann::json& document, const std::string& file,
                     engine::ContentFaults& faults) {
    const nlohmann::json& categories = arrayField(document, "gameCategory");
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const nlohmann::json& category = categories[i];
        const auto templates =
            category.is_object() ? category.find("levelObjects") : category.end();
        if (category.is_object() &&
            (templates == category.end() || (templates->is_array() && templates->empty()))) {
            faults.add(file, fmt::format("$.fields.gameCategory[{}].levelObjects", i),
                       "the category has no level template: no level of it can be created");
        }
    }
}

// A wheel whose weights cannot be drawn from: a negative weight, or weights that add up to 0
// or less (no segment could ever be chosen) or past the draw's range.
void checkWheelWeights(const nlohmann::json& document, const std::string& file,
                       engine::ContentFaults& faults) {
    const nlohmann::json& entries = arrayField(document, "rewardCurrencies");
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& entry = entries[i];
        if (!entry.is_object() || !entry.contains("weight") ||
            !entry["weight"].is_number_integer()) {
            continue;  // the engine's check reports a weight of the wrong type
        }
        const std::int64_t weight = entry["weight"].get<std::int64_t>();
        if (weight < 0) {
            faults.add(file, fmt::format("$.fields.rewardCurrencies[{}].weight", i),
                       fmt::format("a negative weight ({}); a segment's chance is its weight "
                                   "over the sum, so weights are 0 or more",
                                   weight));
            return;
        }
        sum += weight;
    }
    if (!entries.empty() && (sum <= 0 || sum > std::numeric_limits<std::int32_t>::max())) {
        faults.add(file, "$.fields.rewardCurrencies",
                   fmt::format("the weights add up to {}; the wheel draws a segment only when "
                               "they add up to more than 0 and at most {}",
                               sum, std::numeric_limits<std::int32_t>::max()));
    }
}

}  // namespace

std::vector<engine::ContentFault> checkSettingsFiles(const std::filesystem::path& directory) {
    engine::ContentFaults faults;
    utils::forEachContentText(directory, [&](const std::string& file, const std::string& text) {
        const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        if (document.is_discarded()) {
            return;  // malformed: the engine's check reports it
        }
        if (file == CustomSettings::settingsFile) {
            (void)CustomSettings::Parse(text, file, faults);
        } else if (isRecord(document, "GameSettings")) {
            checkSwitches(document, file, faults);
            checkShopCategories(document, file, faults);
            checkCategories(document, file, faults);
        } else if (isRecord(document, "SpinWheel")) {
            checkWheelWeights(document, file, faults);
        }
    });
    return faults.list();
}

}  // namespace torvin::manager
