// The save document's tree-less writer and reader against a reference that goes through the
// JSON library's document tree (the simplest correct form, kept here only as the yardstick):
// the same text for every record, and for every text the same verdict, the same reason and the
// same record. The reference writes the ordered tree (members in the record's order) and reads
// the plain one (whose maps take a deep value followed by more keys without a deep copy).
#include "framework/save/game_save.h"
#include "framework/save/save_fields.h"
#include "framework/save/save_json.h"
#include "framework/utils/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using torvin::save::GameSave;

// ---- the reference: the record through the library's document tree ----

namespace reference {

using torvin::save::SaveRecord;
using Json = nlohmann::ordered_json;

Json toJson(const std::string& text) {
    return text;
}
// Without this overload a bool would be promoted to the 32-bit integer one and come out as 1 or 0
// instead of true or false.
Json toJson(bool flag) {
    return flag;
}
Json toJson(std::int32_t whole) {
    return whole;
}
Json toJson(float number) {
    return static_cast<double>(number);
}

// Declared ahead of the list overload, whose entries may be records. Argument-dependent lookup
// searches the namespaces of the entry type, not this one, so the call in the list overload needs
// the name to be visible here.
template <SaveRecord T>
Json toJson(const T& record);

template <class Entry>
Json toJson(const std::vector<Entry>& list) {
    // Starting from an explicit array makes an empty list come out as []; a default-constructed
    // value would be written as null.
    Json array = Json::array();
    for (const Entry& entry : list) {
        array.push_back(toJson(entry));
    }
    return array;
}

template <SaveRecord T>
Json toJson(const T& record) {
    Json object = Json::object();
    // The cast only lets a const record pass through eachField. The callback takes each field by
    // const reference, so nothing is changed. Members land in the object in the order eachField
    // visits them, and the ordered tree keeps that order in the text.
    eachField(const_cast<T&>(record),
              [&object](const char* key, const auto& field) { object[key] = toJson(field); });
    return object;
}

std::string write(GameSave& save) {
    // The record's own preparation for writing has to run before its fields are walked, which is
    // why the record is taken by non-const reference.
    save.OnBeforeSerialize();
    return toJson(save).dump();
}

using Tree = nlohmann::json;

// Carries a fault up from the value where it was found. It starts with an empty place, and each
// enclosing list or record puts its own step in front while the exception unwinds. A number as the
// key of the second pref gathers ".key", then "[1].key", then ".prefs[1].key", and is told as
// "$.prefs[1].key: expected a string".
struct WrongMember {
    std::string place;
    std::string expected;
};

// Being noreturn, it lets the readers below test for the wrong kind first and then go on as if the
// value were right, with the target still untouched when a check fails.
[[noreturn]] void expect(std::string_view expected) {
    throw WrongMember{"", std::string(expected)};
}

void read(const Tree& value, std::string& into) {
    if (!value.is_string()) {
        expect("a string");
    }
    into = value.get_ref<const std::string&>();
}

void read(const Tree& value, bool& into) {
    if (!value.is_boolean()) {
        expect("true or false");
    }
    into = value.get<bool>();
}

// Accepts only numbers the parser stored as integers. 1.0 and 1e2 are stored as floating point and
// refused although their values are whole, while -0 is an integer and reads as 0. An integer too
// large for 64 bits is also stored as floating point and refused.
void read(const Tree& value, std::int32_t& into) {
    if (value.is_number_integer()) {
        // Both branches convert to long double because a choice between the unsigned and the
        // signed 64-bit type would have the unsigned one as its common type, turning -1 into a
        // huge positive number. Any rounding of very large values cannot bring them within 32
        // bits.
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

// Integers are welcome here too. 16777217 passes the range check and is then rounded to 16777216,
// the nearest float with an even last bit.
void read(const Tree& value, float& into) {
    if (!value.is_number()) {
        expect("a number");
    }
    const double number = value.get<double>();
    // The check is made on the double, before the narrowing, because converting a value outside
    // the float's range is undefined. 3.4028234663852886e38 is the largest float and passes;
    // 3.4028235e38 lies just above it and is refused rather than rounded down. Tiny values such as
    // 4.9e-324 pass and become zero.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        expect("a number within the range of a 32-bit float");
    }
    into = static_cast<float>(number);
}

// Declared early for the same reason as the writer's record overload: the list reader below calls
// it for its entries.
template <SaveRecord T>
void read(const Tree& value, T& into);

template <class Entry>
void read(const Tree& value, std::vector<Entry>& into) {
    if (!value.is_array()) {
        expect("an array");
    }
    // The list is built aside and replaces the old one only when every entry has been read, so
    // entries are never merged with those already there: an empty array empties the list.
    std::vector<Entry> list;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A new entry for each element, so a member missing from one element takes the entry's
        // default and not the value of the element before it.
        Entry entry;
        try {
            read(value[i], entry);
        } catch (WrongMember& fault) {
            // Caught by non-const reference, so the change is made to the exception in flight and
            // the bare throw passes that same object on.
            fault.place = "[" + std::to_string(i) + "]" + fault.place;
            throw;
        }
        list.push_back(std::move(entry));
    }
    into = std::move(list);
}

// Looks up each field of the record in the tree instead of walking the document. Unknown members
// are therefore passed over, and the first wrong member in field order is the one told, wherever
// it stands in the text.
template <SaveRecord T>
void read(const Tree& value, T& into) {
    if (!value.is_object()) {
        expect("an object");
    }
    eachField(into, [&value](const char* key, auto& field) {
        const auto found = value.find(key);
        // An absent member leaves the field as it was. Together with the copy made by the
        // outermost reader, this lets a partial document change only what it names.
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

engine::Status read(std::string_view text, GameSave& save) {
    nlohmann::json document;
    try {
        // The whole text is parsed before any member is looked at, so a syntax fault near the end
        // outranks a wrong member near the start. A number beyond the range of double, such as
        // 1e400, also fails here, even inside an unknown member.
        document = nlohmann::json::parse(text);
    } catch (const std::exception& failure) {
        return engine::fail("the save document is not JSON: " +
                            torvin::utils::malformedJson(failure));
    }
    // Reading goes into a copy for two reasons: a wrong member found halfway leaves the caller's
    // record untouched, and members the document lacks keep the caller's values.
    GameSave loaded = save;
    try {
        read(document, loaded);
    } catch (const WrongMember& fault) {
        return engine::fail("the save document has a wrong member: $" + fault.place +
                            ": expected " + fault.expected);
    }
    // Runs only once every member has been read, and on the copy, so the caller receives a record
    // that has already been through this step.
    loaded.OnAfterDeserialize();
    save = std::move(loaded);
    return {};
}

}  // namespace reference

// ---- fixtures ----

// A record with something of every kind: texts with escapes and every width of UTF-8, floats
// from subnormal to the largest, whole numbers at their limits, empty and long lists.
GameSave variedRecord() {
    GameSave save;
    save.setPlayerId(
        "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \"q\" \\ / \x01\x1F\x7F"
        "\b\f\n\r\t");
    // The fixed seed makes every call build the same record. The writers' test relies on this, as
    // it builds one record for each writer and compares the texts.
    std::mt19937 random(15);
    // 16777217.0f cannot be held by a float and rounds to 16777216.0f, so those two entries store
    // the same value under different keys.
    const float specials[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              0.1f,
                              1.0f / 3.0f,
                              16777216.0f,
                              16777217.0f,
                              1e10f,
                              1e15f,
                              1e16f,
                              1e17f,
                              1e-5f,
                              123456.789f,
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max()};
    int key = 0;
    for (const float value : specials) {
        save.GetUserPref("special-" + std::to_string(key++), value);
    }
    // The counter runs on from the 18 special values, so the random prefs are numbered 18 to 1999
    // and the record ends with 2000 prefs under distinct keys.
    while (key < 2000) {
        // Random bits rather than a random range spread the values over all exponents and both
        // signs. The cast to 32 bits is needed because the generator's result type may be wider,
        // and bit_cast demands equal sizes.
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Bit patterns for infinity and NaN are drawn again without using up a key, since JSON has
        // no number for them.
        if (std::isfinite(value)) {
            save.GetUserPref("random-" + std::to_string(key++), value);
        }
    }
    for (int i = 0; i < 60; ++i) {
        auto& item = save.GetItemSave("item-\xC3\xBC-" + std::to_string(i));
        item.active = i % 3 == 0;
        item.unlocked = i % 2 == 0;
        item.notable = i % 5 != 0;
        // The first two items hold the lowest and highest 32-bit values. The rest take 32 random
        // bits, which come out negative about half the time.
        item.level = i == 0   ? std::numeric_limits<std::int32_t>::min()
                     : i == 1 ? std::numeric_limits<std::int32_t>::max()
                              : static_cast<std::int32_t>(random());
    }
    for (int i = 0; i < 30; ++i) {
        auto& achievement = save.GetAchievementSave("achievement\t" + std::to_string(i));
        achievement.progress = i * 1000;
        achievement.unlocks = -i;
        achievement.claims = i % 4;
    }
    for (int day = 0; day < 365; ++day) {
        const std::string today = std::to_string(day) + ".12.2026";
        save.GetPlayerLog().Log(today);
        // Days cycle through a shop claim, a customize claim and no claim at all, so the history
        // holds entries of both kinds, 122 of each.
        if (day % 3 == 0) {
            save.GetPlayerLog().ClaimUltraRewardFromShop(today, "guns \"gold\"",
                                                         "gun-" + std::to_string(day));
        } else if (day % 3 == 1) {
            save.GetPlayerLog().ClaimUltraRewardFromCustomize(today, day);
        }
    }
    return save;
}

// A small record that a read may leave or replace.
GameSave startingRecord() {
    // Holds something in the player id, log, prefs and items, so a reader that wrongly clears an
    // absent member, or merges a list it should replace, ends with a different record.
    GameSave save;
    save.setPlayerId("kept");
    save.GetPlayerLog().Log("1/1/2026");
    save.GetPlayerLog().ClaimUltraRewardFromCustomize("1/1/2026", 2);
    save.GetUserPref("coins", 5.0f);
    save.GetItemSave("gun");
    return save;
}

// Reads `text` with both readers onto the starting record and expects the same outcome.
void expectSameReading(const std::string& text) {
    GameSave ours = startingRecord();
    GameSave theirs = startingRecord();
    const engine::Status read = torvin::save::readSaveDocument(text, ours);
    const engine::Status expected = reference::read(text, theirs);
    // A differing verdict ends only this helper, not the test that called it, so the remaining
    // texts are still tried. The text is printed because many cases share this line.
    ASSERT_EQ(static_cast<bool>(read), static_cast<bool>(expected))
        << text << "\n  ours: " << (read ? "read" : read.reason())
        << "\n  reference: " << (expected ? "read" : expected.reason());
    if (!read) {
        EXPECT_EQ(read.reason(), expected.reason()) << text;
    }
    // Checked after failed readings as well: the reference leaves its record unchanged then, so
    // the reader under test must do the same.
    EXPECT_EQ(ours, theirs) << text;
    // Comparing the written texts also tells apart values that are equal as floats but print
    // differently, such as 0.0 and -0.0. It comes after the record comparison because writing may
    // alter the records.
    EXPECT_EQ(torvin::save::writeSaveDocument(ours), reference::write(theirs)) << text;
}

// ---- tests ----

TEST(SaveDocumentAgreementTest, WritersAgreeByteForByteOnALargeVariedRecord) {
    GameSave ours = variedRecord();
    GameSave theirs = variedRecord();
    const std::string text = torvin::save::writeSaveDocument(ours);
    EXPECT_EQ(text, reference::write(theirs));
    expectSameReading(text);
}

TEST(SaveDocumentAgreementTest, ReadersAgreeOnDocumentsAtTheEdgesOfJson) {
    // 100000 arrays, one inside the other with the innermost empty. A reader that called itself
    // once per level would risk running out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string cases[] = {
        // Keys given twice: the last value counts, a nested record starts again.
        R"({"_playerId":"a","_playerId":"b"})",
        R"({"_playerId":7,"_playerId":"b"})",
        R"({"_playerId":"b","_playerId":7})",
        R"({"_playerLog":{"logTimes":4},"_playerLog":{"claimTimes":2}})",
        R"({"prefs":[{"key":"a","value":1}],"prefs":[{"key":"b","value":2}]})",
        R"({"prefs":[{"key":"a","value":1,"value":"x"}]})",
        R"({"prefs":[{"key":"a","value":"x","value":1}]})",
        // Of several wrong members, the record's order decides which is told.
        R"({"items":[3],"prefs":{}})",
        R"({"achievements":[{"id":1}],"_playerLog":{"logDate":2}})",
        R"({"prefs":[{"value":"x","key":1}]})",
        R"({"prefs":[{"key":"a"},{"key":2},{"key":3}]})",
        R"({"_playerLog":{"ultraRewardClaimHistories":[{"customizeItemIndex":3.5,"isShopItem":1}]}})",
        // Not JSON after a wrong member is not JSON.
        R"({"_playerId":7,"x":})",
        R"({"_playerId":7} x)",
        // Byte-order marks, white space, empty and bare values.
        "\xEF\xBB\xBF{\"_playerId\":\"a\"}",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        "\xEF\xBB{}",
        " \t\n\r{ \"_playerId\" : \"a\" , \"prefs\" : [ ] } \n",
        "",
        "   ",
        "null",
        "7",
        R"("s")",
        "[]",
        "{}",
        // Strings: escapes, surrogates, UTF-8 of every width and its faults, control bytes.
        R"({"_playerId":"\u00e9\ud83d\ude00\n\"\\\/\b\f\r\t"})",
        R"({"_playerId":"\uD83D\uDE00\u0041"})",
        R"({"_playerId":"\ud83d"})",
        R"({"_playerId":"\ude00"})",
        R"({"_playerId":"\ud83d\u0041"})",
        R"({"_playerId":"\u0000"})",
        R"({"_playerId":"\u12"})",
        R"({"_playerId":"\x"})",
        R"({"_player\u0049d":"escaped key"})",
        "{\"_playerId\":\"\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9\x7F\"}",
        "{\"_playerId\":\"\xC3\x28\"}",
        "{\"_playerId\":\"\xC0\xAF\"}",
        "{\"_playerId\":\"\xED\xA0\x80\"}",
        "{\"_playerId\":\"\xF4\x90\x80\x80\"}",
        "{\"_playerId\":\"\xE2\x82\"}",
        "{\"_playerId\":\"\xFF\"}",
        "{\"_playerId\":\"a\x01\"}",
        "{\"_playerId\":\"a",
        // Numbers into a float.
        R"({"prefs":[{"key":"a","value":-0}]})",
        R"({"prefs":[{"key":"a","value":-0.0}]})",
        R"({"prefs":[{"key":"a","value":1E2}]})",
        R"({"prefs":[{"key":"a","value":0.5e-3}]})",
        R"({"prefs":[{"key":"a","value":1e-400}]})",
        R"({"prefs":[{"key":"a","value":1e400}]})",
        R"({"prefs":[{"key":"a","value":4.9e-324}]})",
        R"({"prefs":[{"key":"a","value":3.4028235e38}]})",
        R"({"prefs":[{"key":"a","value":3.4028234663852886e38}]})",
        R"({"prefs":[{"key":"a","value":18446744073709551615}]})",
        R"({"prefs":[{"key":"a","value":18446744073709551616}]})",
        R"({"prefs":[{"key":"a","value":-9223372036854775809}]})",
        R"({"prefs":[{"key":"a","value":16777217}]})",
        R"({"prefs":[{"key":"a","value":0.1}]})",
        R"({"prefs":[{"key":"a","value":01}]})",
        R"({"prefs":[{"key":"a","value":1.}]})",
        R"({"prefs":[{"key":"a","value":.5}]})",
        R"({"prefs":[{"key":"a","value":-}]})",
        R"({"prefs":[{"key":"a","value":+1}]})",
        R"({"prefs":[{"key":"a","value":1e}]})",
        R"({"prefs":[{"key":"a","value":1e+}]})",
        R"({"prefs":[{"key":"a","value":0x10}]})",
        R"({"prefs":[{"key":"a","value":Infinity}]})",
        R"({"prefs":[{"key":"a","value":NaN}]})",
        // Numbers into a whole number.
        R"({"_playerLog":{"logTimes":-2147483648}})",
        R"({"_playerLog":{"logTimes":2147483647}})",
        R"({"_playerLog":{"logTimes":2147483648}})",
        R"({"_playerLog":{"logTimes":-2147483649}})",
        R"({"_playerLog":{"logTimes":1.0}})",
        R"({"_playerLog":{"logTimes":1e2}})",
        R"({"_playerLog":{"logTimes":-0}})",
        R"({"_playerLog":{"logTimes":"3"}})",
        R"({"_playerLog":{"logTimes":true}})",
        R"({"_playerLog":{"logTimes":null}})",
        R"({"_playerLog":{"logTimes":[1]}})",
        // Unknown members: passed over, but still JSON.
        R"({"x":[1e400]})",
        R"({"x":[1e-400],"_playerId":"a"})",
        R"({"x":{"y":[true,false,null,"s",{"z":-1.5e3}]},"key":"not here"})",
        R"({"x":[1,]})",
        R"({"x":{"a":1,}})",
        R"({"_playerId":"a",})",
        R"({"x":tru})",
        R"({"x":nul})",
        R"({"x":falsey})",
        R"({1:2})",
        R"({"a" 1})",
        R"({"a":1 "b":2})",
        // Deep values, also followed by more keys, cost no stack.
        "{\"x\":" + deep + "}",
        "{\"x\":" + deep + ",\"_playerId\":\"a\"}",
        "{\"x\":" + deep + ",\"_playerId\":\"a\",\"_playerId\":\"b\"}",
        "{\"x\":" + std::string(100000, '[') + "}",
        // Wrong kinds where a record or a list is due, deep or not.
        "{\"_playerLog\":" + deep + "}",
        "{\"prefs\":[" + deep + "],\"prefs\":[" + deep + "]}",
        R"({"items":[[1]],"items":[{"id":[2]}]})",
    };
    for (const std::string& text : cases) {
        expectSameReading(text);
    }
}

// Every one-byte change of a whole document (a byte replaced by one of JSON's structural or
// troublesome bytes, or dropped) reads the same through both readers.
TEST(SaveDocumentAgreementTest, ReadersAgreeOnEveryOneByteChangeOfADocument) {
    // The document is kept small because the test below reads it 18 times per byte with each
    // reader: 17 replacements and one removal. The two-byte letter in the shop claim lets changes
    // also break a UTF-8 sequence in the middle.
    GameSave save = startingRecord();
    save.GetPlayerLog().ClaimUltraRewardFromShop("2/1/2026", "hats", "h\xC3\xA9");
    save.GetUserPref("ratio", 0.25f);
    save.GetAchievementSave("boss").progress = 12;
    const std::string document = torvin::save::writeSaveDocument(save);
    // The length must match the bytes listed: a smaller number silently drops replacements from
    // the end, and 18 would add the literal's closing zero byte.
    const std::string replacements = std::string("\"\\{}[],:0-e.x \x01\xC3\xFF", 17);
    for (std::size_t at = 0; at < document.size(); ++at) {
        for (const char byte : replacements) {
            std::string changed = document;
            changed[at] = byte;
            expectSameReading(changed);
        }
        // At the last byte the second substr starts exactly at the end of the document, which is
        // allowed and gives an empty string.
        expectSameReading(document.substr(0, at) + document.substr(at + 1));
    }
}

}  // namespace
