/*
 * Keeps one table of switch names and numbers, and serves both the engine's enum registration and
 * the three lookups from it. A name the engine accepts in content is therefore the same name the
 * lookups know.
 */
#include "framework/manager/switcher.h"

#include "engine/content/registration.h"

#include <string>
#include <utility>
#include <vector>

namespace torvin::manager {
namespace {

// A switch type without a row here is neither registered with the engine nor found by the lookups.
constexpr std::pair<const char*, SwitcherType> kNames[] = {
    {"CATEGORY", SwitcherType::CATEGORY},
    {"LIST", SwitcherType::LIST},
    {"ANNOUNCE", SwitcherType::ANNOUNCE},
    {"SPREAD", SwitcherType::SPREAD},
    {"RATE", SwitcherType::RATE},
    {"REVIEW", SwitcherType::REVIEW},
    {"LEADERBOARD", SwitcherType::LEADERBOARD},
    {"ACHIEVEMENT", SwitcherType::ACHIEVEMENT},
    {"DAILY_REWARD", SwitcherType::DAILY_REWARD},
    {"SPIN_WHEEL", SwitcherType::SPIN_WHEEL},
    {"SHOP", SwitcherType::SHOP},
    {"DEBUG", SwitcherType::DEBUG},
};

const auto registeredType = [] {
    std::vector<std::pair<std::string, int>> names;
    for (const auto& [name, value] : kNames) {
        names.emplace_back(name, static_cast<int>(value));
    }
    engine::registerEnumNames(typeid(SwitcherType), "SwitcherType", std::move(names));
    return true;
}();

const auto registered = engine::registerRecord<Switcher>("Switcher")
                            .field("type", &Switcher::type)
                            .field("value", &Switcher::value);

}  // namespace

// The fallback is readable text rather than null, so the result can go straight into a message.
const char* switcherTypeName(SwitcherType type) {
    for (const auto& [name, value] : kNames) {
        if (value == type) {
            return name;
        }
    }
    return "an unknown switch type";
}

// The match is exact, including case: "SHOP" is found, "shop" is not.
std::optional<SwitcherType> switcherTypeNamed(std::string_view name) {
    for (const auto& [each, value] : kNames) {
        if (each == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<SwitcherType> switcherTypeNumbered(std::int64_t number) {
    for (const auto& [name, value] : kNames) {
        // The enum value is widened instead of narrowing the number, so 4294967297 does not pass
        // for 1. The gap at 8 gives none.
        if (static_cast<std::int64_t>(value) == number) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace torvin::manager
