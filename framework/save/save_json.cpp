#include "framework/save/save_json.h"

#include "engine/content/json_depth.h"
#include "framework/utils/json_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace torvin::save {

namespace {

using Json = nlohmann::ordered_json;

// ---- the fields of each record, in the document's order ----
//
// One list per record serves both writing and reading, so the two cannot disagree on a key.

template <class Visit>
void eachField(UserPref& pref, Visit&& visit) {
    visit("key", pref.key);
    visit("value", pref.value);
}

template <class Visit>
void eachField(ItemSave& item, Visit&& visit) {
    visit("id", item.id);
    visit("active", item.active);
    visit("level", item.level);
    visit("unlocked", item.unlocked);
    visit("notable", item.notable);
}

template <class Visit>
void eachField(AchievementSave& achievement, Visit&& visit) {
    visit("id", achievement.id);
    visit("progress", achievement.progress);
    visit("unlocks", achievement.unlocks);
    visit("claims", achievement.claims);
}

template <class Visit>
void eachField(UltraRewardClaimHistory& claim, Visit&& visit) {
    visit("isShopItem", claim.isShopItem);
    visit("shopCategoryName", claim.shopCategoryName);
    visit("shopItemId", claim.shopItemId);
    visit("customizeItemIndex", claim.customizeItemIndex);
}

template <class Visit>
void eachField(PlayerLog& log, Visit&& visit) {
    visit("logDate", log.logDate);
    visit("logTimes", log.logTimes);
    visit("claimDate", log.claimDate);
    visit("claimTimes", log.claimTimes);
    visit("ultraRewardClaimHistories", log.ultraRewardClaimHistories);
}

template <class Visit>
void eachField(GameSave& save, Visit&& visit) {
    visit("_playerId", save._playerId);
    visit("_playerLog", save._playerLog);
    visit("prefs", save.prefs);
    visit("items", save.items);
    visit("achievements", save.achievements);
}

template <class T>
concept Record = requires(T& record) {
    eachField(record, [](const char*, auto&) {});
};

// ---- writing ----

Json toJson(const std::string& text) {
    return text;
}
Json toJson(bool flag) {
    return flag;
}
Json toJson(std::int32_t whole) {
    return whole;
}
// A float widened to double prints with the digits that read back to that very float.
Json toJson(float number) {
    return static_cast<double>(number);
}

template <Record T>
Json toJson(const T& record);

template <class Entry>
Json toJson(const std::vector<Entry>& list) {
    Json array = Json::array();
    for (const Entry& entry : list) {
        array.push_back(toJson(entry));
    }
    return array;
}

template <Record T>
Json toJson(const T& record) {
    Json object = Json::object();
    // eachField takes the record by reference to serve reading too; writing only reads it.
    eachField(const_cast<T&>(record),
              [&object](const char* key, const auto& field) { object[key] = toJson(field); });
    return object;
}

// ---- reading ----

// Each reader sets `into` from `value`, or throws WrongShape. The place of the fault is only
// spelled out on the way up from a fault ("[3]", ".value", ...), so a document that reads
// builds no path at all.

struct WrongMember {
    std::string place;  // the path below the reader that caught it, e.g. "[1].value"
    std::string expected;
};

[[noreturn]] void expect(std::string_view expected) {
    throw WrongMember{"", std::string(expected)};
}

void read(const Json& value, std::string& into) {
    if (!value.is_string()) {
        expect("a string");
    }
    into = value.get_ref<const std::string&>();
}

void read(const Json& value, bool& into) {
    if (!value.is_boolean()) {
        expect("true or false");
    }
    into = value.get<bool>();
}

void read(const Json& value, std::int32_t& into) {
    if (value.is_number_integer()) {
        const auto whole = value.is_number_unsigned()
                               ? static_cast<long double>(value.get<std::uint64_t>())
                               : static_cast<long double>(value.get<std::int64_t>());
        if (whole >= std::numeric_limits<std::int32_t>::min() &&
            whole <= std::numeric_limits<std::int32_t>::max()) {
            into = static_cast<std::int32_t>(whole);
            return;
        }
    }
    expect("a whole number within 32 bits");
}

void read(const Json& value, float& into) {
    if (!value.is_number()) {
        expect("a number");
    }
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        expect("a number within the range of a 32-bit float");
    }
    into = static_cast<float>(number);
}

template <Record T>
void read(const Json& value, T& into);

// A list is read whole: its entries start from their own initial values.
template <class Entry>
void read(const Json& value, std::vector<Entry>& into) {
    if (!value.is_array()) {
        expect("an array");
    }
    std::vector<Entry> list;
    list.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        Entry entry;
        try {
            read(value[i], entry);
        } catch (WrongMember& fault) {
            fault.place = "[" + std::to_string(i) + "]" + fault.place;
            throw;
        }
        list.push_back(std::move(entry));
    }
    into = std::move(list);
}

// A record: the members the object holds are read, the others keep their values, unknown keys
// are passed over.
template <Record T>
void read(const Json& value, T& into) {
    if (!value.is_object()) {
        expect("an object");
    }
    eachField(into, [&value](const char* key, auto& field) {
        const auto found = value.find(key);
        if (found == value.end()) {
            return;
        }
        try {
            read(*found, field);
        } catch (WrongMember& fault) {
            fault.place = "." + std::string(key) + fault.place;
            throw;
        }
    });
}

}  // namespace

std::string writeSaveDocument(GameSave& save) {
    save.OnBeforeSerialize();
    return toJson(save).dump();
}

engine::Status readSaveDocument(std::string_view text, GameSave& save) {
    // A save nests four levels deep; a far deeper text would overflow the stack while parsing
    // (the members of an ordered object are copied as it grows).
    if (const engine::Status nesting = engine::checkJsonNesting(text); !nesting) {
        return engine::fail("the save document is not one we read: " + nesting.reason());
    }
    Json document;
    try {
        document = Json::parse(text);
    } catch (const std::exception& failure) {
        return engine::fail("the save document is not JSON: " + utils::malformedJson(failure));
    }
    GameSave loaded = save;
    try {
        read(document, loaded);
    } catch (const WrongMember& fault) {
        return engine::fail("the save document has a wrong member: $" + fault.place +
                            ": expected " + fault.expected);
    }
    loaded.OnAfterDeserialize();
    save = std::move(loaded);
    return {};
}

}  // namespace torvin::save
