// The log's file sink and the one result shape of fallible calls.
#include "engine/log/log.h"
#include "engine/log/result.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads through a fresh stream, so it returns only what has already reached the file, not what a
// sink still buffers. A file that cannot be opened gives an empty string, which then fails the
// comparison.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FileSinkTest, EachRunStartsANewFile) {
    testing_support::TemporaryFolder folder("log");
    const auto file = folder / "run.log";
    // The temporary stream closes at the end of this statement, so the old line is in the file
    // before open() runs. Without it, appending and starting anew would look the same.
    std::ofstream(file) << "INFO a line of the last run\n";
    {
        // The inner scope destroys the sink before the last check, which shows that closing adds
        // nothing to the text.
        auto sink = engine::FileSink::open(file);
        ASSERT_TRUE(sink) << sink.reason();
        (*sink)->write(engine::LogLevel::Info, "first");
        (*sink)->write(engine::LogLevel::Error, "second");
        EXPECT_EQ(contents(file), "INFO first\nERROR second\n") << "flushed at each line";
    }
    EXPECT_EQ(contents(file), "INFO first\nERROR second\n");
}

TEST(FileSinkTest, AFileThatCannotBeWrittenIsNamedInTheReason) {
    testing_support::TemporaryFolder folder("log");
    const auto sink = engine::FileSink::open(folder.path());  // a folder, not a file
    ASSERT_FALSE(sink);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins with"
    // and the reason may go on after the path.
    EXPECT_EQ(
        sink.reason().rfind("cannot write the log file \"" + folder.path().string() + "\"", 0), 0u)
        << sink.reason();
}

TEST(ResultTest, AFailureAlwaysCarriesAReason) {
    const engine::Status status = engine::Failure{};
    const engine::Result<int> number = engine::Failure{""};
    EXPECT_FALSE(status);
    EXPECT_FALSE(number);
    EXPECT_EQ(status.reason(), "failed for no stated reason");
    EXPECT_EQ(number.reason(), "failed for no stated reason");
    EXPECT_EQ(number.valueOr(7), 7);

    const engine::Result<int> seven = 7;
    EXPECT_TRUE(seven);
    EXPECT_EQ(seven.reason(), "");
    // failure() carries the reason from a Result<int> into a Status, so a caller can pass a
    // failure on whatever its own value type.
    const engine::Status passedOn = engine::Result<int>(engine::fail("no number")).failure();
    EXPECT_EQ(passedOn.reason(), "no number");
}

}  // namespace
