// Preferences: values and defaults, what survives a restart, and files that must not be
// lost or crash the game (damaged, half-understood, unwritable).
#include "engine/platform/preferences.h"

#include "engine/platform/files.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <variant>

namespace {

using testing_support::makeRuntimeWithData;
using testing_support::TemporaryFolder;

// Reads with the engine's own limit; a missing or refused file gives "(unreadable)", which no
// expected content equals.
std::string readText(const std::filesystem::path& path) {
    return engine::readWholeFile(path, engine::kPreferencesLimit).valueOr("(unreadable)");
}

// The names in `folder`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory entries come in no particular order, so they are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Replaces what the file held before and closes it within the statement, so a store opened next
// sees the new bytes.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The folder is declared before the runtime, so it is there when the runtime is made and is
// removed only after the runtime has gone, whose teardown may still write into it.
class PreferencesTest : public ::testing::Test {
protected:
    TemporaryFolder folder{"prefs"};
    std::unique_ptr<engine::Runtime> runtime = makeRuntimeWithData(folder.path());

    // Asked anew from the current runtime each time, because restart() replaces it; a reference
    // kept across a restart would dangle.
    engine::Preferences& prefs() { return runtime->system<engine::Preferences>(); }
    std::filesystem::path file() const { return folder / "prefs.json"; }
    // An orderly quit, then a new run on the same data folder.
    void restart() {
        // The old runtime has to end first. A plain assignment would make the new one before
        // destroying the old, and the new run could read the file before the changes were written.
        runtime.reset();
        runtime = makeRuntimeWithData(folder.path());
    }
};

using Value = std::variant<int, float, std::string>;
// The alternative held by the variant is the type under which the value is stored, and the only
// one under which it may be read back.
struct Stored {
    std::string key;
    Value value;
};

// The values sit at the edges: both ends of int and float, a subnormal, a fraction without an
// exact binary form, and 3.0f, which must not come back as an int. Text covers characters that
// JSON escapes and others outside ASCII, and the empty string is a valid key.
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
        {"largest float", FLT_MAX},
        {"smallest float", -FLT_MAX},
        {"subnormal", 1e-40f},
        {"empty text", std::string()},
        {"chinese", std::string("第一关")},
        {"escapes", std::string("a \"b\"\n\\c\t")},
        {"", std::string("the empty key")},
    };
    return values;
}

// Calls the setter that belongs to the type held in the variant.
void store(engine::Preferences& prefs, const Stored& each) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The choice has to be made while compiling, since the visitor is built once for each
            // type and a string passed to setInt would not compile.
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
    // The defaults -1, -1.0f and "default" do not occur among the samples, so a default that comes
    // back cannot be mistaken for a stored value.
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

// A second store opened on the same folder knows only what is on disk, so it shows what has been
// written while the first one still holds its changes in memory.
TEST_F(PreferencesTest, OnlyAFlushWritesAndItWritesAtOnce) {
    prefs().setInt("count", 1);
    EXPECT_FALSE(std::filesystem::exists(file())) << "nothing is written before the flush";
    EXPECT_FALSE(engine::Preferences(folder.path()).hasKey("count"));

    ASSERT_TRUE(prefs().flush());
    EXPECT_FALSE(prefs().hasUnflushedChanges());
    EXPECT_EQ(engine::Preferences(folder.path()).getInt("count", 0), 1)
        << "visible without a restart";
    // The lock file stays after the flush by design of this check; a name left over from the
    // temporary file would show up as a third entry.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{".lock", "prefs.json"}))
        << "no temporary file is left";

    {
        // A store that goes without flush or teardown (a crash) loses its changes.
        engine::Preferences crashed(folder.path());
        // A store made directly does not write when it is destroyed. The write at the end of an
        // orderly run comes from the runtime's teardown.
        crashed.setInt("count", 2);
    }
    EXPECT_EQ(engine::Preferences(folder.path()).getInt("count", 0), 1);
}

// Setting, replacing and deleting are checked first in memory and then across restarts, so that a
// deleted key does not come back from the file.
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
    // Neither deleting an absent key nor setting the value already held counts as a change. This
    // has to come after the flush, since the earlier changes would otherwise still be pending.
    prefs().deleteKey("absent");
    prefs().setInt("other", 4);
    EXPECT_FALSE(prefs().hasUnflushedChanges()) << "no change, nothing to write";

    restart();
    EXPECT_FALSE(prefs().hasKey("key"));
    EXPECT_EQ(prefs().getInt("other", 0), 4);
    // There is no flush here: the emptied store reaches the file through the teardown inside
    // restart().
    prefs().deleteAll();
    restart();
    EXPECT_FALSE(prefs().hasKey("other"));
}

// JSON has one number type, so the text itself must tell the kinds apart: 3 for an int, 3.0 for a
// float with the same value.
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
    // The float is written with the few digits it needs and not widened to a double, which would
    // give 0.10000000149 and more. The comma is part of the search so that "0.1" cannot be just
    // the start of a longer number.
    EXPECT_NE(text.find("\"tenth\": 0.1,"), std::string::npos) << text;
}

TEST_F(PreferencesTest, ADamagedFileIsReportedOnceKeptAsideAndReadAsEmpty) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Damage anywhere discards the whole file. In the last two rows the play count 4 is fine, but
    // the number next to it overflows a double, so the count still reads as its default 1.
    const Case cases[] = {
        {"empty file", ""},
        {"truncated", "{\"PREF_KEY_PLAY_TIMES\": 4"},
        {"not JSON", "PREF_KEY_PLAY_TIMES=4"},
        {"a list", "[1, 2]"},
        {"a bare string", "\"PREF_KEY_PLAY_TIMES\""},
        {"not UTF-8", "{\"name\": \"\xff\xfe\"}"},
        {"trailing comma", "{\"PREF_KEY_PLAY_TIMES\": 4,}"},
        {"a number beyond any double", "{\"PREF_KEY_PLAY_TIMES\": 4, \"x\": 1e400}"},
        {"a negative one", "{\"x\": -1e400, \"PREF_KEY_PLAY_TIMES\": 4}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each row keeps the name "prefs.json.damaged" free, so the copy is found
        // under it every time.
        TemporaryFolder data("damaged");
        writeText(data / "prefs.json", c.bytes);
        {
            // The capture starts before the runtime, so the report is caught wherever the file is
            // first read.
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
            // With this change the teardown at the end of the block writes a new file, which the
            // second run below reads as 2 without any complaint.
            p.setInt("PREF_KEY_PLAY_TIMES", 2);
        }
        engine::ScopedLogCapture log;
        auto run = makeRuntimeWithData(data.path());
        EXPECT_EQ(run->system<engine::Preferences>().getInt("PREF_KEY_PLAY_TIMES", 1), 2);
        EXPECT_TRUE(log.sink().lines().empty()) << "the new file is sound";
    }
}

// What is not a regular file of a sensible size is set aside without being read: a FIFO
// would block the first read for ever, a link to /dev/zero would fill the memory.
TEST_F(PreferencesTest, WhatIsNotASmallRegularFileIsSetAsideUnread) {
    namespace fs = std::filesystem;
    // Each row puts something else at prefs.json and names the kind that must be found afterwards
    // under the name for damaged files, together with a part of the report.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type aside;  // what is found at prefs.json.damaged
        const char* says;
    } cases[] = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         fs::file_type::fifo, "is a FIFO"},
        {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         fs::file_type::symlink, "is a device"},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, fs::file_type::directory,
         "is a folder"},
        {"a file beyond the limit",
         [](const fs::path& at) {
             // This is sound JSON, so only its size speaks against it: the limit plus 9 characters
             // around the text, 4194304 + 9 = 4194313 bytes.
             writeText(at,
                       "{\"x\": \"" + std::string(engine::kPreferencesLimit.bytes, 'x') + "\"}");
         },
         fs::file_type::regular, "more than the 4 MiB (4194304 bytes) a preferences file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder data("unread");
        c.make(data / "prefs.json");
        {
            engine::ScopedLogCapture log;
            auto run = makeRuntimeWithData(data.path());
            auto& p = run->system<engine::Preferences>();
            EXPECT_FALSE(p.hasKey("x"));
            ASSERT_EQ(log.sink().lines().size(), 1u);
            const std::string& text = log.sink().lines().front().text;
            EXPECT_NE(text.find((data / "prefs.json").string()), std::string::npos) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            // symlink_status does not follow links, so the second row proves that the link itself
            // was moved; following it would report a character device.
            EXPECT_EQ(fs::symlink_status(data / "prefs.json.damaged").type(), c.aside);
            p.setInt("count", 1);
        }
        // The teardown could write a regular file because the name prefs.json had been freed.
        EXPECT_EQ(engine::Preferences(data.path()).getInt("count", 0), 1);
    }
}

// When a damaged file cannot be kept aside (here every name for a copy is taken), it stays
// exactly as it is: nothing is written over it, and no earlier copy is replaced.
TEST_F(PreferencesTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    // The first row cannot be parsed, so nothing is taken from it. The second can, so count reads
    // as 3, but it holds an entry the store would drop when writing, so its original must be kept
    // as well.
    const struct {
        const char* what;
        std::string bytes;
        bool keepsSoundEntries;
    } cases[] = {
        {"not JSON", "{\"count\": 3", false},
        {"an entry of another kind", "{\"count\": 3, \"flag\": true}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder data("kept");
        writeText(data / "prefs.json.damaged", "copy 1");
        // The copies are numbered from 2, since the first has no number. With the one above, 1000
        // names are taken, which is every name the store tries.
        for (int copy = 2; copy <= 1000; ++copy) {
            writeText(data / ("prefs.json.damaged-" + std::to_string(copy)),
                      "copy " + std::to_string(copy));
        }
        writeText(data / "prefs.json", c.bytes);
        {
            engine::ScopedLogCapture log;
            auto run = makeRuntimeWithData(data.path());
            auto& p = run->system<engine::Preferences>();
            EXPECT_EQ(p.getInt("count", 0), c.keepsSoundEntries ? 3 : 0);
            ASSERT_EQ(log.sink().lines().size(), 1u);
            const std::string& text = log.sink().lines().front().text;
            EXPECT_NE(text.find("could not be"), std::string::npos) << text;
            EXPECT_NE(text.find("left as it is"), std::string::npos) << text;

            p.setInt("count", 7);
            // A write now would destroy the only copy of the old bytes, so the flush has to fail,
            // and the change stays pending and readable.
            EXPECT_FALSE(p.flush());
            EXPECT_TRUE(p.hasUnflushedChanges());
            EXPECT_EQ(p.getInt("count", 0), 7) << "the run goes on from memory";
        }  // the teardown does not write either
        EXPECT_EQ(readText(data / "prefs.json"), c.bytes);
        // The last name in the row still has its own text, so the search did not end by replacing
        // it.
        EXPECT_EQ(readText(data / "prefs.json.damaged-1000"), "copy 1000");
    }
}

TEST_F(PreferencesTest, ReadingAndWritingTakeTheDataFoldersLockAndGiveItBack) {
    // Opens the lock file afresh and tries to lock it without waiting. An flock belongs to the
    // open file and not to the process, so this conflicts with a lock held elsewhere in the same
    // process. Closing the descriptor drops the trial lock again.
    const auto lockIsFree = [&] {
        const int fd = ::open((folder / ".lock").c_str(), O_RDWR | O_CLOEXEC);
        // The file is opened without O_CREAT, so a missing lock file counts as not free and the
        // checks below also prove that it exists.
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        return free;
    };
    {
        // The block limits how long the lock is held: leaving it destroys the holder, and the lock
        // must be free right after.
        auto held = engine::FolderLock::acquire(folder.path());
        ASSERT_TRUE(held) << held.reason();
        EXPECT_FALSE(lockIsFree()) << "the lock keeps out every other open of the lock file";
    }
    EXPECT_TRUE(lockIsFree());
    prefs().setInt("count", 1);
    ASSERT_TRUE(prefs().flush());
    EXPECT_TRUE(lockIsFree());
    // This covers the other ways to the lock, the teardown of one run and the first read of the
    // next.
    restart();
    EXPECT_EQ(prefs().getInt("count", 0), 1);
    EXPECT_TRUE(lockIsFree());
}

TEST_F(PreferencesTest, ASecondDamagedFileDoesNotReplaceTheFirstOneKeptAside) {
    writeText(file(), "first {");
    // The answer does not matter; the call makes the store read the file, which was written after
    // the runtime had been made.
    prefs().hasKey("x");
    restart();
    // Written after the restart but before the new run first uses its preferences, so the new run
    // meets a second damaged file.
    writeText(file(), "second {");
    engine::ScopedLogCapture log;
    prefs().hasKey("x");
    EXPECT_EQ(readText(folder / "prefs.json.damaged"), "first {");
    EXPECT_EQ(readText(folder / "prefs.json.damaged-2"), "second {");
}

TEST_F(PreferencesTest, EntriesOfOtherKindsAreLeftOutOnceAndTheRestKept) {
    // The three numbers are each just out of reach: 4294967296 is 2 to the 32nd, -2147483649 is
    // one below the smallest int, and 1e39 is beyond the largest float, about 3.4e38. They are
    // left out and not clamped.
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
        // Seven entries are dropped but a single report names them, so a file with many of them
        // does not flood the log.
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
    // Reading a value makes the new run load the file, so the empty log below means that the
    // entries are really gone from it.
    EXPECT_EQ(prefs().getInt("good", 0), 3);
    EXPECT_TRUE(log.sink().lines().empty()) << "reported once, not at every start";
}

TEST_F(PreferencesTest, AFailedFlushIsReportedAndKeepsTheChanges) {
    writeText(folder / "blocker", "a file where the data folder should be");
    // The data folder would lie below a regular file, so it cannot be created and each write
    // fails.
    auto run = makeRuntimeWithData(folder / "blocker" / "stravo");
    auto& p = run->system<engine::Preferences>();
    engine::ScopedLogCapture log;
    p.setInt("count", 1);
    EXPECT_FALSE(p.flush());
    ASSERT_EQ(log.sink().lines().size(), 1u);
    EXPECT_NE(log.sink().lines().front().text.find("blocker"), std::string::npos);
    EXPECT_EQ(p.getInt("count", 0), 1);
    // The changes stay marked as pending, so a later flush can try again.
    EXPECT_TRUE(p.hasUnflushedChanges());
}

TEST_F(PreferencesTest, TheFolderIsCreated) {
    // Two levels are missing, so the flush has to create the parent as well as the folder itself.
    const auto missing = folder / "x" / "y";
    engine::Preferences created(missing);
    created.setInt("count", 2);
    ASSERT_TRUE(created.flush());
    EXPECT_EQ(engine::Preferences(missing).getInt("count", 0), 2);
}

// Each write has a temporary file of its own: another writer's (or one left by a crash,
// under any name) is neither taken over nor renamed into place.
TEST_F(PreferencesTest, AWriteNeverUsesAnotherWritersTemporaryFile) {
    // The second name has the very form of the engine's own temporary files, with six characters
    // after the dash. Both files are new, so they do not count as old leftovers to be cleared away
    // either.
    const std::vector<std::string> others = {"prefs.json.tmp", "prefs.json.tmp-000000"};
    for (const std::string& other : others) {
        writeText(folder / other, "another writer's bytes");
    }
    // The first round creates prefs.json and the second replaces it, so both ways of writing are
    // covered.
    for (int count = 1; count <= 2; ++count) {
        prefs().setInt("count", count);
        ASSERT_TRUE(prefs().flush());
        EXPECT_EQ(engine::Preferences(folder.path()).getInt("count", 0), count);
    }
    for (const std::string& other : others) {
        EXPECT_EQ(readText(folder / other), "another writer's bytes") << other;
    }
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{".lock", "prefs.json", "prefs.json.tmp",
                                        "prefs.json.tmp-000000"}));
}

TEST_F(PreferencesTest, AReplacedFileKeepsItsPermissions) {
    const auto modeOf = [&] {
        // Only the permission bits are compared, without the file type.
        return std::filesystem::status(file()).permissions() & std::filesystem::perms::mask;
    };
    prefs().setInt("count", 1);
    ASSERT_TRUE(prefs().flush());
    EXPECT_EQ(modeOf(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "a new file is the owner's alone";

    // The usual 0644. A replacement is a new file that takes over the name, so without carrying
    // the mode over it would fall back to the owner's 0600.
    const auto shared = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read | std::filesystem::perms::others_read;
    std::filesystem::permissions(file(), shared);
    prefs().setInt("count", 2);
    ASSERT_TRUE(prefs().flush());
    EXPECT_EQ(modeOf(), shared);
    EXPECT_EQ(engine::Preferences(folder.path()).getInt("count", 0), 2);
}

TEST_F(PreferencesTest, NonFiniteFloatsAreRefused) {
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        engine::ScopedLogCapture log;
        // A good value comes first, so the test can see that a refused one leaves the old value in
        // place and does not delete it or turn it into 0.
        prefs().setFloat("volume", -10.0f);
        prefs().setFloat("volume", bad);
        EXPECT_EQ(prefs().getFloat("volume", 0.0f), -10.0f);
        // Each round has a capture of its own, so this counts one report for each refused value.
        EXPECT_EQ(log.sink().lines().size(), 1u);
    }
    // JSON has no form for NaN or infinity; reading -10 after the restart shows that none of them
    // reached the file.
    restart();
    EXPECT_EQ(prefs().getFloat("volume", 0.0f), -10.0f);
}

// An empty folder path means there is nowhere to write. flush() still succeeds, so callers need no
// special case, and filePath() is empty to tell them that nothing is kept.
TEST(PreferencesWithoutDataFolderTest, KeepsValuesForTheRunOnly) {
    engine::Preferences memory{std::filesystem::path()};
    memory.setInt("count", 1);
    EXPECT_TRUE(memory.flush());
    EXPECT_EQ(memory.getInt("count", 0), 1);
    EXPECT_TRUE(memory.filePath().empty());
}

}  // namespace
