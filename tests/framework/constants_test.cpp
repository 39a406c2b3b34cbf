// The save-record key formats give the keys the save file already holds.
#include "framework/manager/constants.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using torvin::manager::Constants;

TEST(ConstantsTest, SaveKeyFormatsWriteDecimalIntegers) {
    struct Case {
        std::string key;
        const char* expected;
    };
    const Case cases[] = {
        {fmt::format(Constants::SAVE_FORMAT_LEVEL, 2, 10), "level-2-10"},
        {fmt::format(Constants::SAVE_FORMAT_LEVEL, 0, 4), "level-0-4"},
        {fmt::format(Constants::SAVE_FORMAT_LEVEL, 1, 100), "level-1-100"},
        {fmt::format(Constants::SAVE_FORMAT_CURRENCY, 0), "currency-0"},
        {fmt::format(Constants::SAVE_FORMAT_CATEGORY_UNLOCK_PROGRESS, 3), "category-3"},
        {fmt::format(Constants::SAVE_FORMAT_CURRENCY, -1),
         "currency--1"},  // a sign only when negative
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, c.expected);
    }
}

}  // namespace
