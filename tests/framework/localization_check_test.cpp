// The content check's part for localisation tables: every table is usable and all tables
// hold the same keys.
#include "framework/localization/localization_check.h"
#include "tests/content/content_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using torvin::localization::checkLocalizationTables;

// The folder to check comes from the STRAVO_CONTENT_DIR environment variable. When it is unset the
// test fails at the ASSERT instead of passing the null pointer on. An empty description means no
// faults, and otherwise the fault text itself appears in the failure message.
TEST(LocalizationCheck, TheContentFolderTablesHoldTheSameKeys) {
    const char* content = std::getenv("STRAVO_CONTENT_DIR");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content_test::describe(checkLocalizationTables(content)), "");
}

TEST(LocalizationCheck, AKeyOfOneTableMissingFromAnotherIsAFaultOfTheOneThatLacksIt) {
    content_test::TempContent content;
    content.write("texts/en.json", R"({"items": [{"key": "A", "value": "a"},
                                                 {"key": "B", "value": "b"}]})");
    // B is in both tables, A only in the English one and C only in this one, so each table lacks
    // exactly one key. The extra "comment" and "note" members must not produce a fault.
    content.write("texts/zh.json", R"({"comment": "ignored", "items": [
                                         {"key": "B", "value": "乙", "note": "ignored"},
                                         {"key": "C", "value": "丙"}]})");
    content.write("records/other.json", R"({"record": "PaymentConfig", "fields": {}})");
    content.write("broken.json", R"({"items": [)");  // the engine's check reports it
    // The whole text is compared, so the order of the faults counts too, and neither other.json
    // nor broken.json may add a line.
    EXPECT_EQ(content_test::describe(checkLocalizationTables(content.root())),
              "texts/en.json: $.items: the key \"C\" is missing (texts/zh.json has it)\n"
              "texts/zh.json: $.items: the key \"A\" is missing (texts/en.json has it)\n");
}

TEST(LocalizationCheck, ATableThatCannotLoadIsReportedWithItsPath) {
    content_test::TempContent content;
    content.write("texts/en.json", R"({"items": [{"key": "A", "value": "a"}, {"value": "b"},
                                                 "text", {"key": "C", "value": ["c"]}]})");
    content.write("texts/zh.json", R"({"items": [{"key": "A", "value": "甲"},
                                                 {"key": "A", "value": "乙"}]})");
    content.write("texts/fr.json", R"({"items": {"key": "A"}})");
    // Positions count from zero: the sound item of en.json is $.items[0] and its three faults are
    // at 1, 2 and 3. No line about missing keys is expected for these tables.
    EXPECT_EQ(content_test::describe(checkLocalizationTables(content.root())),
              "texts/en.json: $.items[1]: the item has no \"key\"\n"
              "texts/en.json: $.items[2]: expected an item {\"key\": ..., \"value\": ...}, "
              "found string\n"
              "texts/en.json: $.items[3].value: expected a string, found array\n"
              "texts/fr.json: $.items: expected an array of items, found object\n"
              "texts/zh.json: $.items[1].key: the key \"A\" is repeated (first at $.items[0])\n");
}

}  // namespace
