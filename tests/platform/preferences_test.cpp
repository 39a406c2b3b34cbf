// Preferences: values and defaults, what survives a restart, and files that must not be
// lost or crash the game (damaged, half-understood, unwritable).
#include "engine/platform/preferences.h"

#include "engine/platform/files.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <fstream>
#include <variant>

namespace {

using testing_support::makeRuntimeWithData;
using testing_support::TemporaryFolder;

std::string readText(const std::filesystem::path& path) {
    return engine::readFile(path).bytes;
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PreferencesTest : public ::testing::Test {
protected:
    TemporaryFolder folder{"prefs"};
    std::unique_ptr<engine::Runtime> runtime = makeRuntimeWithData(folder.path());

    engine::Preferences& prefs() { return runtime->system<engine::Preferences>(); }
    std::filesystem::path file() const { return folder / "prefs.json"; }
    // An orderly quit, then a new run on the same data folder.
    void restart() {
        runtime.reset();
        runtime = makeRuntimeWithData(folder.path());
    }
};

using Value = std::variant<int, float, std::string>;
struct Stored {
    std::string key;
    Value value;
};

const std::vector<Stored>& sampleValues() {
    static const std::vector<Stored> values = {
        {"PREF_KEY_PLAY_TIMES", 7},
        {"negative", -42},
        {"largest", INT_MAX},
        {"smallest", INT_MIN},
        {"volume", -12.5f},
        {"tenth", 0.1f},
        {"whole float", 3.0f},
        {"huge", 3.4e38f},
        {"subnormal", 1e-40f},
        {"empty text", std::string()},
        {"chinese", std::string("第一关")},
        {"escapes", std::string("a \"b\"\n\\c\t")},
        {"", std::string("the empty key")},
    };
    return values;
}

void store(engine::Preferences& prefs, const Stored& each) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                prefs.setInt(each.key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                prefs.setFloat(each.key, v);
            } else {
                prefs.setString(each.key, v);
            }
        },
        each.value);
}

// The value reads back exactly with its own type, and as the default with the others.
void expectStored(const engine::Preferences& prefs, const Stored& each) {
    SCOPED_TRACE("key \"" + each.key + "\"");
    EXPECT_TRUE(prefs.hasKey(each.key));
    if (const int* v = std::get_if<int>(&each.value)) {
        EXPECT_EQ(prefs.getInt(each.key, -1), *v);
        EXPECT_EQ(prefs.getFloat(each.key, -1.0f), -1.0f);
        EXPECT_EQ(prefs.getString(each.key, "default"), "default");
    } else if (const float* f = std::get_if<float>(&each.value)) {
        EXPECT_EQ(prefs.getFloat(each.key, -1.0f), *f);  // bit for bit, no rounding
        EXPECT_EQ(prefs.getInt(each.key, -1), -1);
        EXPECT_EQ(prefs.getString(each.key, "default"), "default");
    } else {
        EXPECT_EQ(prefs.getString(each.key, "default"), std::get<std::string>(each.value));
        EXPECT_EQ(prefs.getInt(each.key, -1), -1);
        EXPECT_EQ(prefs.getFloat(each.key, -1.0f), -1.0f);
    }
}

TEST_F(PreferencesTest, ValuesSurviveARestartWithTheirTypes) {
    for (const Stored& each : sampleValues()) {
        store(prefs(), each);
    }
    restart();  // no explicit flush: an orderly teardown writes the changes
    for (const Stored& each : sampleValues()) {
        expectStored(prefs(), each);
    }
}

TEST_F(PreferencesTest, OnlyAFlushWritesAndItWritesAtOnce) {
    prefs().setInt("count", 1);
    EXPECT_FALSE(std::filesystem::exists(file())) << "nothing is written before the flush";
    EXPECT_FALSE(engine::Preferences(folder.path()).hasKey("count"));

    ASSERT_TRUE(prefs().flush());
    EXPECT_FALSE(prefs().hasUnflushedChanges());
    EXPECT_EQ(engine::Preferences(folder.path()).getInt("count", 0), 1)
        << "visible without a restart";
    EXPECT_FALSE(std::filesystem::exists(engine::temporaryPathFor(file())));

    {
        // A store that goes without flush or teardown (a crash) loses its changes.
        engine::Preferences crashed(folder.path());
        crashed.setInt("count", 2);
    }
    EXPECT_EQ(engine::Preferences(folder.path()).getInt("count", 0), 1);
}

TEST_F(PreferencesTest, KeysDefaultsAndDeletion) {
    EXPECT_EQ(prefs().getInt("absent", 5), 5);
    EXPECT_EQ(prefs().getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(prefs().getString("absent", "text"), "text");
    EXPECT_FALSE(prefs().hasKey("absent"));

    prefs().setInt("key", 3);
    prefs().setString("key", "now a string");  // replaces value and type
    EXPECT_EQ(prefs().getInt("key", -1), -1);
    EXPECT_EQ(prefs().getString("key", ""), "now a string");

    prefs().setInt("other", 4);
    prefs().deleteKey("key");
    EXPECT_FALSE(prefs().hasKey("key"));
    EXPECT_TRUE(prefs().hasKey("other"));
    ASSERT_TRUE(prefs().flush());
    prefs().deleteKey("absent");
    prefs().setInt("other", 4);
    EXPECT_FALSE(prefs().hasUnflushedChanges()) << "no change, nothing to write";

    restart();
    EXPECT_FALSE(prefs().hasKey("key"));
    EXPECT_EQ(prefs().getInt("other", 0), 4);
    prefs().deleteAll();
    restart();
    EXPECT_FALSE(prefs().hasKey("other"));
}

TEST_F(PreferencesTest, TheFileIsPlainJsonThatKeepsIntsAndFloatsApart) {
    prefs().setInt("count", 3);
    prefs().setFloat("tenth", 0.1f);
    prefs().setFloat("whole", 3.0f);
    prefs().setString("name", "x");
    ASSERT_TRUE(prefs().flush());

    const std::string text = readText(file());
    const auto document = nlohmann::json::parse(text);
    ASSERT_TRUE(document.is_object());
    EXPECT_TRUE(document["count"].is_number_integer());
    EXPECT_TRUE(document["whole"].is_number_float());
    EXPECT_EQ(document["name"], "x");
    EXPECT_NE(text.find("\"tenth\": 0.1,"), std::string::npos) << text;
}

TEST_F(PreferencesTest, ADamagedFileIsReportedOnceKeptAsideAndReadAsEmpty) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", "{\"PREF_KEY_PLAY_TIMES\": 4"},
        {"not JSON", "PREF_KEY_PLAY_TIMES=4"},
        {"a list", "[1, 2]"},
        {"a bare string", "\"PREF_KEY_PLAY_TIMES\""},
        {"not UTF-8", "{\"name\": \"\xff\xfe\"}"},
        {"trailing comma", "{\"PREF_KEY_PLAY_TIMES\": 4,}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder data("damaged");
        writeText(data / "prefs.json", c.bytes);
        {
            engine::ScopedLogCapture log;
            auto run = makeRuntimeWithData(data.path());
            auto& p = run->system<engine::Preferences>();
            EXPECT_EQ(p.getInt("PREF_KEY_PLAY_TIMES", 1), 1);
            EXPECT_FALSE(p.hasKey("PREF_KEY_PLAY_TIMES"));
            EXPECT_EQ(p.getString("name", "none"), "none");
            ASSERT_EQ(log.sink().lines().size(), 1u) << "reported once, however often it is used";
            const auto& line = log.sink().lines().front();
            EXPECT_EQ(line.level, engine::LogLevel::Error);
            EXPECT_NE(line.text.find((data / "prefs.json").string()), std::string::npos)
                << line.text;
            EXPECT_NE(line.text.find("damaged"), std::string::npos) << line.text;

            EXPECT_EQ(readText(data / "prefs.json.damaged"), c.bytes) << "the old bytes are kept";
            p.setInt("PREF_KEY_PLAY_TIMES", 2);
        }
        engine::ScopedLogCapture log;
        auto run = makeRuntimeWithData(data.path());
        EXPECT_EQ(run->system<engine::Preferences>().getInt("PREF_KEY_PLAY_TIMES", 1), 2);
        EXPECT_TRUE(log.sink().lines().empty()) << "the new file is sound";
    }
}

TEST_F(PreferencesTest, ASecondDamagedFileDoesNotReplaceTheFirstOneKeptAside) {
    writeText(file(), "first {");
    prefs().hasKey("x");
    restart();
    writeText(file(), "second {");
    engine::ScopedLogCapture log;
    prefs().hasKey("x");
    EXPECT_EQ(readText(folder / "prefs.json.damaged"), "first {");
    EXPECT_EQ(readText(folder / "prefs.json.damaged-2"), "second {");
}

TEST_F(PreferencesTest, EntriesOfOtherKindsAreLeftOutOnceAndTheRestKept) {
    const std::string original = R"({"good": 3, "half": 0.5, "name": "n", "flag": true,
        "nothing": null, "list": [1], "record": {"x": 1}, "big": 4294967296,
        "below": -2147483649, "huge": 1e39})";
    writeText(file(), original);
    {
        engine::ScopedLogCapture log;
        EXPECT_EQ(prefs().getInt("good", 0), 3);
        EXPECT_EQ(prefs().getFloat("half", 0.0f), 0.5f);
        EXPECT_EQ(prefs().getString("name", ""), "n");
        for (const char* key : {"flag", "nothing", "list", "record", "big", "below", "huge"}) {
            EXPECT_FALSE(prefs().hasKey(key)) << key;
        }
        ASSERT_EQ(log.sink().lines().size(), 1u);
        const std::string& text = log.sink().lines().front().text;
        EXPECT_NE(text.find(file().string()), std::string::npos) << text;
        EXPECT_NE(text.find("\"flag\""), std::string::npos) << text;
        EXPECT_NE(text.find("\"huge\""), std::string::npos) << text;
        EXPECT_EQ(readText(folder / "prefs.json.damaged"), original)
            << "copied aside before anything is lost";
    }
    restart();  // the teardown wrote the cleaned file
    engine::ScopedLogCapture log;
    EXPECT_EQ(prefs().getInt("good", 0), 3);
    EXPECT_TRUE(log.sink().lines().empty()) << "reported once, not at every start";
}

TEST_F(PreferencesTest, AFailedFlushIsReportedAndKeepsTheChanges) {
    writeText(folder / "blocker", "a file where the data folder should be");
    auto run = makeRuntimeWithData(folder / "blocker" / "stravo");
    auto& p = run->system<engine::Preferences>();
    engine::ScopedLogCapture log;
    p.setInt("count", 1);
    EXPECT_FALSE(p.flush());
    ASSERT_EQ(log.sink().lines().size(), 1u);
    EXPECT_NE(log.sink().lines().front().text.find("blocker"), std::string::npos);
    EXPECT_EQ(p.getInt("count", 0), 1);
    EXPECT_TRUE(p.hasUnflushedChanges());
}

TEST_F(PreferencesTest, TheFolderIsCreatedAndAStaleTemporaryFileIsHarmless) {
    const auto nested = folder / "a" / "b";
    auto run = makeRuntimeWithData(nested);
    std::filesystem::create_directories(nested);
    writeText(engine::temporaryPathFor(nested / "prefs.json"), "left by a crash");
    run->system<engine::Preferences>().setInt("count", 1);
    ASSERT_TRUE(run->system<engine::Preferences>().flush());
    EXPECT_EQ(engine::Preferences(nested).getInt("count", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(engine::temporaryPathFor(nested / "prefs.json")));

    TemporaryFolder fresh("fresh");
    const auto missing = fresh / "x" / "y";
    engine::Preferences created(missing);
    created.setInt("count", 2);
    ASSERT_TRUE(created.flush());
    EXPECT_EQ(engine::Preferences(missing).getInt("count", 0), 2);
}

TEST_F(PreferencesTest, NonFiniteFloatsAreRefused) {
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        engine::ScopedLogCapture log;
        prefs().setFloat("volume", -10.0f);
        prefs().setFloat("volume", bad);
        EXPECT_EQ(prefs().getFloat("volume", 0.0f), -10.0f);
        EXPECT_EQ(log.sink().lines().size(), 1u);
    }
    restart();
    EXPECT_EQ(prefs().getFloat("volume", 0.0f), -10.0f);
}

TEST(PreferencesWithoutDataFolderTest, KeepsValuesForTheRunOnly) {
    engine::Preferences memory{std::filesystem::path()};
    memory.setInt("count", 1);
    EXPECT_TRUE(memory.flush());
    EXPECT_EQ(memory.getInt("count", 0), 1);
    EXPECT_TRUE(memory.filePath().empty());
}

}  // namespace
