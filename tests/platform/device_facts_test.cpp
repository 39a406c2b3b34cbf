// Device facts: the language the locale variables give, the short date form of a locale and
// the date moving with the calendar, and the unique identifier kept in the data folder.
#include "engine/platform/device_facts.h"

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace std::chrono;
using engine::LocaleVariables;
using engine::SystemLanguage;
using testing_support::TemporaryFolder;

// Turns a language into text so that a failed comparison prints names and not numbers. The switch
// has no default, which lets the compiler warn when an enumerator is added but not listed here.
const char* nameOf(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Unknown:
            return "Unknown";
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::Other:
            return "Other";
    }
    return "?";
}

// A short name for an absent variable, which keeps the tables below readable and distinct from "",
// a variable that is set but empty.
std::optional<std::string> unset() {
    return std::nullopt;
}

// Two steps are covered. The first non-empty one of LC_ALL, LC_MESSAGES and LANG gives the locale;
// then LANGUAGE, a list separated by colons, may override it, but not when the locale is C, POSIX
// or missing.
TEST(SystemLanguageTest, FollowsTheLocaleVariablesInGettextOrder) {
    struct Case {
        std::optional<std::string> lcAll, lcMessages, lang, language;
        SystemLanguage expected;
    };
    const auto S = SystemLanguage::ChineseSimplified;
    const auto T = SystemLanguage::ChineseTraditional;
    const auto E = SystemLanguage::English;
    // Encoding and modifier suffixes, letter case and "-" against "_" make no difference. For
    // "zh-Hans-HK" the script gives simplified although HK alone gives traditional. In "::zh_TW"
    // the empty entries are skipped, and in "en_GB:zh_CN" the first entry wins over the Chinese
    // LANG.
    const Case cases[] = {
        // The names of the regions and scripts.
        {unset(), unset(), "zh_CN.UTF-8", unset(), S},
        {unset(), unset(), "zh_SG.UTF-8", unset(), S},
        {unset(), unset(), "zh_Hans", unset(), S},
        {unset(), unset(), "zh-Hans-HK", unset(), S},  // the script decides over the region
        {unset(), unset(), "zh_TW.UTF-8", unset(), T},
        {unset(), unset(), "zh_HK.Big5", unset(), T},
        {unset(), unset(), "zh_MO", unset(), T},
        {unset(), unset(), "zh-Hant-CN", unset(), T},
        {unset(), unset(), "zh", unset(), SystemLanguage::Chinese},
        {unset(), unset(), "ZH_cn", unset(), S},
        {unset(), unset(), "en_US.UTF-8", unset(), E},
        {unset(), unset(), "en_GB@euro", unset(), E},
        {unset(), unset(), "de_DE.UTF-8", unset(), SystemLanguage::Other},
        // LC_ALL over LC_MESSAGES over LANG; empty values count as unset.
        {"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", unset(), S},
        {unset(), "zh_TW.UTF-8", "zh_CN.UTF-8", unset(), T},
        {"", "", "zh_CN.UTF-8", unset(), S},
        {"en_US.UTF-8", unset(), "zh_CN.UTF-8", unset(), E},
        // LANGUAGE over all of them while a locale other than C is set.
        {"en_US.UTF-8", unset(), unset(), "zh_CN:en_US", S},
        {unset(), unset(), "zh_CN.UTF-8", "en_GB:zh_CN", E},
        {unset(), unset(), "en_US.UTF-8", "::zh_TW", T},
        {unset(), unset(), "zh_CN.UTF-8", "", S},
        {unset(), unset(), "C", "zh_CN", SystemLanguage::Unknown},
        {unset(), unset(), "C.UTF-8", "zh_CN", SystemLanguage::Unknown},
        {"POSIX", unset(), "zh_CN.UTF-8", unset(), SystemLanguage::Unknown},
        {unset(), unset(), unset(), "zh_CN", SystemLanguage::Unknown},
        {unset(), unset(), unset(), unset(), SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        LocaleVariables variables;
        variables.lcAll = c.lcAll;
        variables.lcMessages = c.lcMessages;
        variables.lang = c.lang;
        variables.language = c.language;
        EXPECT_STREQ(nameOf(engine::systemLanguageFrom(variables)), nameOf(c.expected))
            << "LC_ALL=" << c.lcAll.value_or("(unset)")
            << " LC_MESSAGES=" << c.lcMessages.value_or("(unset)")
            << " LANG=" << c.lang.value_or("(unset)")
            << " LANGUAGE=" << c.language.value_or("(unset)");
    }
}

// The two dates are chosen to tell the forms apart: 23 cannot be a month, which settles the order
// of day and month, and 5 January shows whether single digits get a leading zero.
TEST(ShortDateTest, TakesTheFormOfTheLocaleOfTimes) {
    const year_month_day christmasEve = 2026y / December / 23;
    const year_month_day fifthOfJanuary = 2026y / January / 5;
    struct Case {
        std::optional<std::string> lcAll, lcTime, lang;
        const char* late;
        const char* early;
    };
    // A region without a form of its own takes that of its language: de_AT comes out like German,
    // en_NZ as 1/5/2026 like en_US. A language that is not known, C and no locale at all give the
    // padded 01/05/2026. LC_ALL goes before LC_TIME, and LC_TIME before LANG.
    const Case cases[] = {
        {unset(), unset(), "en_US.UTF-8", "12/23/2026", "1/5/2026"},
        {unset(), unset(), "zh_CN.UTF-8", "2026/12/23", "2026/1/5"},
        {unset(), unset(), "zh_TW.UTF-8", "2026/12/23", "2026/1/5"},
        {unset(), unset(), "zh_HK.UTF-8", "23/12/2026", "5/1/2026"},
        {unset(), unset(), "en_GB.UTF-8", "23/12/2026", "05/01/2026"},
        {unset(), unset(), "de_DE.UTF-8", "23.12.2026", "05.01.2026"},
        {unset(), unset(), "de_AT.UTF-8", "23.12.2026", "05.01.2026"},  // by its language
        {unset(), unset(), "ja_JP.UTF-8", "2026/12/23", "2026/01/05"},
        {unset(), unset(), "en_NZ.UTF-8", "12/23/2026", "1/5/2026"},
        {unset(), unset(), "sw_KE.UTF-8", "12/23/2026", "01/05/2026"},  // the invariant form
        {unset(), unset(), "C", "12/23/2026", "01/05/2026"},
        {unset(), unset(), unset(), "12/23/2026", "01/05/2026"},
        {unset(), "zh_CN.UTF-8", "en_US.UTF-8", "2026/12/23", "2026/1/5"},
        {"en_US.UTF-8", "zh_CN.UTF-8", unset(), "12/23/2026", "1/5/2026"},
    };
    for (const Case& c : cases) {
        LocaleVariables variables;
        variables.lcAll = c.lcAll;
        variables.lcTime = c.lcTime;
        variables.lang = c.lang;
        // If LANGUAGE were looked at, the en_US row would come out as 2026/12/23.
        variables.language = "zh_CN";  // never a say in formats
        const std::string_view pattern =
            engine::shortDatePattern(engine::dateLocaleFrom(variables));
        SCOPED_TRACE("LC_ALL=" + c.lcAll.value_or("(unset)") + " LC_TIME=" +
                     c.lcTime.value_or("(unset)") + " LANG=" + c.lang.value_or("(unset)"));
        EXPECT_EQ(engine::formatDate(christmasEve, pattern), c.late);
        EXPECT_EQ(engine::formatDate(fifthOfJanuary, pattern), c.early);
    }
}

// The test and the runtime share one calendar, so a move made here must show in the next
// shortDate(); a date remembered from an earlier call would fail.
TEST(ShortDateTest, MovesWithTheRuntimesCalendar) {
    auto calendar = std::make_shared<engine::ManualCalendar>(2026y / December / 31);
    engine::RuntimeOptions options;
    options.calendar = calendar;
    engine::Runtime runtime(std::move(options));
    engine::DeviceFacts& facts = runtime.system<engine::DeviceFacts>();
    // The locale of the machine running the test is not known, so the expected dates are formatted
    // with whatever pattern the facts themselves report.
    const std::string pattern(facts.shortDatePattern());

    const std::string lastDay = facts.shortDate();
    EXPECT_EQ(lastDay, engine::formatDate(2026y / December / 31, pattern));
    calendar->advanceDays(1);
    EXPECT_EQ(facts.shortDate(), engine::formatDate(2027y / January / 1, pattern));
    // Both sides above use the same formatter, so this makes sure that the text really changes
    // with the day.
    EXPECT_NE(facts.shortDate(), lastDay);
    calendar->advanceDays(-1);
    EXPECT_EQ(facts.shortDate(), lastDay);
    // 2028 is a leap year, so one day after 28 February is the 29th and not 1 March.
    calendar->set(2028y / February / 28);
    calendar->advanceDays(1);
    EXPECT_EQ(facts.shortDate(), engine::formatDate(2028y / February / 29, pattern));

    // Made directly with a fixed locale, this one can be compared with literal text. It shares the
    // calendar, which still stands at the leap day.
    engine::DeviceFacts chinese({}, LocaleVariables{.lang = "zh_CN.UTF-8"}, std::nullopt, calendar);
    EXPECT_EQ(chinese.shortDate(), "2028/2/29");
}

// Two different languages are tried, so at least one of them differs from what the machine's own
// locale would give.
TEST(DeviceLanguageTest, TheRuntimeOptionReplacesTheLocale) {
    for (const SystemLanguage chosen :
         {SystemLanguage::English, SystemLanguage::ChineseSimplified}) {
        engine::RuntimeOptions options;
        options.systemLanguage = chosen;
        engine::Runtime runtime(std::move(options));
        EXPECT_STREQ(nameOf(runtime.system<engine::DeviceFacts>().systemLanguage()),
                     nameOf(chosen));
    }
    // The same zh_TW locale is used twice: alone it is not simplified Chinese, with the override
    // it is. No dates are asked for, so the calendar can be null.
    engine::DeviceFacts traditional({}, LocaleVariables{.lang = "zh_TW.UTF-8"}, std::nullopt,
                                    nullptr);
    EXPECT_FALSE(traditional.isSimplifiedChinese());
    engine::DeviceFacts told({}, LocaleVariables{.lang = "zh_TW.UTF-8"},
                             SystemLanguage::ChineseSimplified, nullptr);
    EXPECT_TRUE(told.isSimplifiedChinese());
}

// ---- the unique identifier ----

class DeviceIdentifierTest : public ::testing::Test {
protected:
    TemporaryFolder data{"device"};
    // Collects what is logged during the whole test, including by the short runs inside
    // identifierOfARun().
    engine::ScopedLogCapture log;

    std::filesystem::path file() const { return data / "device-id"; }
    // Each call makes a runtime and destroys it before returning, so an identifier that repeats
    // between calls has to come from the data folder and not from memory.
    std::string identifierOfARun() {
        auto runtime = testing_support::makeRuntimeWithData(data.path());
        return runtime->system<engine::DeviceFacts>().uniqueIdentifier();
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next run reads it.
    void write(const std::string& bytes) { std::ofstream(file(), std::ios::binary) << bytes; }
    // The limit here is far above the 256 bytes the engine allows for this file, so that an
    // oversized one can still be read back and compared.
    std::string stored() const {
        return engine::readWholeFile(file(), {"a test file", engine::kMebibyte}).valueOr("(none)");
    }
};

TEST_F(DeviceIdentifierTest, IsMadeOnceAndKeptAcrossRuns) {
    const std::string first = identifierOfARun();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_EQ(stored(), first);
    // Any other name starting with "device-id" would be a temporary file of the write; unrelated
    // names, such as a lock file, are allowed.
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "device-id" || !name.starts_with("device-id"))
            << "left behind: " << name;
    }

    EXPECT_EQ(identifierOfARun(), first);
    EXPECT_EQ(identifierOfARun(), first);

    TemporaryFolder another{"device-other"};
    auto elsewhere = testing_support::makeRuntimeWithData(another.path());
    EXPECT_NE(elsewhere->system<engine::DeviceFacts>().uniqueIdentifier(), first)
        << "each data folder its own device";
}

TEST_F(DeviceIdentifierTest, AFileWrittenByHandIsTakenAsItStands) {
    // White space is trimmed at the end only: "  spaced id \r\n\t" keeps its two leading spaces
    // and loses the space, line ends and tab behind it. Bytes outside ASCII pass through
    // unchanged.
    const struct {
        const char* bytes;
        const char* identifier;
    } cases[] = {
        {"my-old-phone\n", "my-old-phone"},
        {"  spaced id \r\n\t", "  spaced id"},
        {"\xE8\xAE\xBE\xE5\xA4\x87", "\xE8\xAE\xBE\xE5\xA4\x87"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        write(c.bytes);
        EXPECT_EQ(identifierOfARun(), c.identifier);
        EXPECT_EQ(stored(), c.bytes) << "the file is not rewritten";
    }
}

TEST_F(DeviceIdentifierTest, AnEmptyFileIsReplacedAndAnOversizedOneLeftAlone) {
    // After trimming nothing is left, so the file counts as empty and a new identifier is made.
    // The second run returning the same one shows that it was stored.
    write(" \n");
    const std::string made = identifierOfARun();
    EXPECT_EQ(made.size(), 32u);
    EXPECT_EQ(identifierOfARun(), made);

    // Content that cannot be read whole may still matter to its owner, so it is not overwritten.
    // The price is an identifier that is not kept for the next run.
    const std::string huge(100000, 'x');
    write(huge);
    const std::string ofThisRun = identifierOfARun();
    EXPECT_EQ(ofThisRun.size(), 32u);
    EXPECT_EQ(stored(), huge) << "nothing is lost";
    EXPECT_TRUE(log.sink().contains(
        "the device identifier file cannot be read (\"" + file().string() +
        "\" is 100000 bytes, more than the 256 bytes a device identifier file may hold); it "
        "is left as it is and this run uses an identifier of its own"));
}

// The empty first argument means no data folder. The identifier is then held by the object itself:
// asking again gives the same one, while a second object makes its own.
TEST_F(DeviceIdentifierTest, WithoutADataFolderItLastsForTheRun) {
    engine::DeviceFacts facts({}, {}, std::nullopt, nullptr);
    const std::string identifier = facts.uniqueIdentifier();
    EXPECT_EQ(identifier.size(), 32u);
    EXPECT_EQ(facts.uniqueIdentifier(), identifier) << "the same for the whole run";
    EXPECT_NE(engine::DeviceFacts({}, {}, std::nullopt, nullptr).uniqueIdentifier(), identifier);
}

}  // namespace
