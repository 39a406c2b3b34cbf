/*
 * Describes the promotion records to the content system and reads a SpreadConfig from JSON text.
 * FromJson parses the text, copies the text members through a table of member pointers, then
 * checks and stores the step. Problems are collected in the caller's faults, and a single one is
 * enough to withhold the entry.
 */
#include "framework/spread/spread_config.h"

#include "engine/content/registration.h"
#include "framework/utils/json_text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <limits>
#include <utility>

namespace torvin::spread {
namespace {

// A new text field needs a line here and one in kTextMembers, with the array's size raised; left
// out of the table, its JSON value would be ignored without a fault.
const auto registeredSpread = engine::registerRecord<SpreadConfig>("SpreadConfig")
                                  .field("zhName", &SpreadConfig::zhName)
                                  .field("enName", &SpreadConfig::enName)
                                  .field("appId", &SpreadConfig::appId)
                                  .field("iconUrl", &SpreadConfig::iconUrl)
                                  .field("converZhUrl", &SpreadConfig::converZhUrl)
                                  .field("converEnUrl", &SpreadConfig::converEnUrl)
                                  .field("marketUrl", &SpreadConfig::marketUrl)
                                  .field("marketWebUrl", &SpreadConfig::marketWebUrl)
                                  .field("step", &SpreadConfig::step);

const auto registeredMarket = engine::registerRecord<MarketInfo>("MarketInfo")
                                  .field("marketId", &MarketInfo::marketId)
                                  .field("marketPackage", &MarketInfo::marketPackage)
                                  .field("marketUrl", &MarketInfo::marketUrl)
                                  .field("marketWebUrl", &MarketInfo::marketWebUrl);

// The text members of an entry, by their JSON names.
constexpr std::array<std::pair<const char*, std::string SpreadConfig::*>, 8> kTextMembers = {{
    {"zhName", &SpreadConfig::zhName},
    {"enName", &SpreadConfig::enName},
    {"appId", &SpreadConfig::appId},
    {"iconUrl", &SpreadConfig::iconUrl},
    {"converZhUrl", &SpreadConfig::converZhUrl},
    {"converEnUrl", &SpreadConfig::converEnUrl},
    {"marketUrl", &SpreadConfig::marketUrl},
    {"marketWebUrl", &SpreadConfig::marketWebUrl},
}};

// True when the value is an integer that fits 32 signed bits; 3000000000 is refused, and so are
// 2.0 and true, which are not JSON integers.
bool isStep(const nlohmann::json& value) {
    using Limits = std::numeric_limits<std::int32_t>;
    // Unsigned values are tested first and as 64-bit unsigned, because is_number_integer accepts
    // them too: 18446744073709551615 read as a signed number would become -1 and pass.
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
    }
    return value.is_number_integer() && value.get<std::int64_t>() >= Limits::min() &&
           value.get<std::int64_t>() <= Limits::max();
}

}  // namespace

std::optional<SpreadConfig> SpreadConfig::FromJson(std::string_view text, const std::string& source,
                                                   engine::ContentFaults& faults) {
    const std::optional<nlohmann::json> document = utils::parseJsonObject<nlohmann::json>(
        text, source, faults, "expected an object with the fields of a promotion entry");
    if (!document) {
        return std::nullopt;
    }
    SpreadConfig config;
    bool ok = true;
    // Records the fault and lets reading go on, so one pass reports them all: {"zhName": 1,
    // "step": "2"} gives faults at $.zhName and $.step.
    const auto wrongType = [&](const char* name, const char* expected,
                               const nlohmann::json& found) {
        faults.add(source, fmt::format("$.{}", name),
                   fmt::format("expected {}, found {}", expected, found.type_name()));
        ok = false;
    };
    for (const auto& [name, member] : kTextMembers) {
        const auto found = document->find(name);
        if (found == document->end()) {
            continue;
        }
        if (!found->is_string()) {
            wrongType(name, "a string", *found);
            continue;
        }
        config.*member = found->get<std::string>();
    }
    if (const auto found = document->find("step"); found != document->end()) {
        if (isStep(*found)) {
            // isStep has bounded the value, so the narrowing cast loses nothing.
            config.step = static_cast<std::int32_t>(found->get<std::int64_t>());
        } else {
            wrongType("step", "a whole number of 32 bits", *found);
        }
    }
    // Tested only at the end, so a partly filled config is never returned.
    if (!ok) {
        return std::nullopt;
    }
    return config;
}

}  // namespace torvin::spread
