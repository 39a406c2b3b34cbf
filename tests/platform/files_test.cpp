// Whole-file reads: only a regular file within its limit is read, and a refusal names the
// path (and the size); nothing blocks on a FIFO or reads a device for ever.
#include "engine/platform/files.h"

#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryFolder;

// The text is what a refusal calls the file, as in "more than the 10 bytes a test file may hold".
constexpr engine::ReadLimit kTenBytes{"a test file", 10};

// The stream is closed when the statement ends, so a read right after it finds all the bytes.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ReadWholeFile, ReadsARegularFileUpToItsLimit) {
    TemporaryFolder folder("read");
    // The limit is inclusive: ten bytes are read here, and the next test refuses eleven. An empty
    // file is a success with an empty string, not a failure.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"short", "abc"}, {"exactly the limit", "0123456789"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(folder / c.name, c.bytes);
        const auto read = engine::readWholeFile(folder / c.name, kTenBytes);
        ASSERT_TRUE(read) << read.reason();
        EXPECT_EQ(*read, c.bytes);
        fs::create_symlink(folder / c.name, folder / (std::string(c.name) + " link"));
        EXPECT_EQ(engine::readWholeFile(folder / (std::string(c.name) + " link"), kTenBytes)
                      .valueOr("(refused)"),
                  c.bytes)
            << "a link to a regular file is read";
    }
}

TEST(ReadWholeFile, RefusesWhatIsNotASmallRegularFileNamingIt) {
    TemporaryFolder folder("refuse");
    // Each row builds its own obstacle at the path, and "missing" builds none. The "zero" row
    // shows that a link is judged by its target, as the links to regular files above are read.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    } cases[] = {
        {"missing", [](const fs::path&) {}, "does not exist"},
        {"too large", [](const fs::path& at) { writeText(at, "0123456789A"); },
         "is 11 bytes, more than the 10 bytes a test file may hold"},
        {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "is a FIFO, not a regular file"},
        {"zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "is a device, not a regular file"},
        {"folder", [](const fs::path& at) { fs::create_directory(at); },
         "is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.name;
        c.make(path);
        const auto read = engine::readWholeFile(path, kTenBytes);
        ASSERT_FALSE(read);
        // The path must appear in quotes in every refusal, whichever kind it is.
        EXPECT_NE(read.reason().find("\"" + path.string() + "\""), std::string::npos)
            << read.reason();
        EXPECT_NE(read.reason().find(c.says), std::string::npos) << read.reason();
    }
}

// Three outcomes are kept apart: a missing file is a success without a value, a readable one a
// success with its text, and anything that exists but cannot be read, here a folder, a failure.
TEST(ReadWholeFile, AMissingFileCanReadAsNone) {
    TemporaryFolder folder("present");
    const auto missing = engine::readFileIfPresent(folder / "none", kTenBytes);
    ASSERT_TRUE(missing) << missing.reason();
    EXPECT_FALSE(missing->has_value());
    writeText(folder / "some", "x");
    const auto present = engine::readFileIfPresent(folder / "some", kTenBytes);
    ASSERT_TRUE(present && present->has_value());
    // The first star opens the result, the second the optional inside it.
    EXPECT_EQ(**present, "x");
    fs::create_directory(folder / "folder");
    EXPECT_FALSE(engine::readFileIfPresent(folder / "folder", kTenBytes));
}

TEST(WriteFileAtomically, ReplacesTheFileWholeAndReportsWhatFailed) {
    TemporaryFolder folder("write");
    // The folder "a" does not exist yet, so this first write has to create it; the second one
    // replaces a file that is there.
    ASSERT_TRUE(engine::writeFileAtomically(folder / "a" / "file", "first"));
    ASSERT_TRUE(engine::writeFileAtomically(folder / "a" / "file", "second"));
    EXPECT_EQ(engine::readWholeFile(folder / "a" / "file", kTenBytes).valueOr(""), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "a"), fs::directory_iterator()), 1)
        << "no temporary file is left";

    // A regular file stands where the parent folder would have to be, so the folder cannot be made
    // and the write must fail with a reason that names the spot.
    writeText(folder / "blocker", "a file where a folder should be");
    const engine::Status failed = engine::writeFileAtomically(folder / "blocker" / "file", "x");
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.reason().find("blocker"), std::string::npos) << failed.reason();
}

// A leftover is removed only when everything fits: the name is the target's own plus ".tmp-" and
// six characters, it is a regular file, and it is old. Each file that must survive misses at least
// one of these.
TEST(ReplaceDataFile, RemovesOnlyWhatKilledReplacementsOfThatFileLeft) {
    TemporaryFolder folder("leftovers");
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Sets the time back by an hour, since a file just written would look like one still in use.
    const auto leftover = [&](const std::string& name, const std::string& text) {
        writeText(folder / name, text);
        fs::last_write_time(folder / name, anHourAgo);
    };
    leftover("torvin.sav.tmp-a1B2c3", "killed mid-save");
    leftover("torvin.sav.tmp-Zz9yY8", "killed mid-save too");
    leftover("prefs.json.tmp-a1B2c3", "another file's leftover");
    leftover("torvin.sav.tmp-short", "not a name our writer makes");
    // Its name has the right form with six characters, so only its recent time protects it.
    writeText(folder / "torvin.sav.tmp-fresh0", "a writer that does not lock, at work");
    leftover("elsewhere", "a link's target");
    // The target is an hour old, so a check that followed the link would take it for an old
    // leftover.
    fs::create_symlink(folder / "elsewhere", folder / "torvin.sav.tmp-link00");

    ASSERT_TRUE(engine::replaceDataFile(folder / "torvin.sav", "saved"));

    EXPECT_EQ(engine::readWholeFile(folder / "torvin.sav", kTenBytes).valueOr(""), "saved");
    EXPECT_FALSE(fs::exists(folder / "torvin.sav.tmp-a1B2c3"));
    EXPECT_FALSE(fs::exists(folder / "torvin.sav.tmp-Zz9yY8"));
    EXPECT_TRUE(fs::exists(folder / "prefs.json.tmp-a1B2c3"));
    EXPECT_TRUE(fs::exists(folder / "torvin.sav.tmp-short"));
    EXPECT_TRUE(fs::exists(folder / "torvin.sav.tmp-fresh0"));
    EXPECT_TRUE(fs::is_symlink(folder / "torvin.sav.tmp-link00"));
    EXPECT_TRUE(fs::exists(folder / "elsewhere"));
}

}  // namespace
