/*
 * Prepares the surroundings that fuzz inputs run in, one after another in the same process. The
 * scratch folder, the content copy and the data folder's path are function-local statics, made at
 * first use and returned by reference, so the paths stay valid while the files behind them change
 * between inputs. Failing to copy the content, empty the data folder or write a file ends in
 * harnessFault, which keeps a broken setup from passing as a good run.
 */
#include "tests/fuzz/fuzz_input.h"

#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "tests/support/temporary_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace fuzz {
namespace {

// The scratch folders of this process, removed at its normal end.
const testing_support::TemporaryFolder& scratch() {
    static const testing_support::TemporaryFolder folders("fuzz");
    return folders;
}

[[noreturn]] void harnessFault(const std::string& what) {
    std::fprintf(stderr, "fuzz harness: %s\n", what.c_str());
    // Aborting skips the destructors of statics, so the scratch folders stay on disk after such a
    // fault.
    std::abort();
}

}  // namespace

void showLogIfAsked() {
    // The static's initialiser runs once per process, so calling this for each input adds one sink
    // at most.
    static const bool shown = [] {
        const char* show = std::getenv("STRAVO_FUZZ_LOG");
        if (show && std::string(show) == "1") {
            engine::log::addSink(std::make_shared<engine::ConsoleSink>());
        }
        return true;
    }();
    (void)shown;
}

const std::filesystem::path& contentCopy() {
    static const std::filesystem::path copy = [] {
        const char* source = std::getenv("STRAVO_CONTENT_DIR");
        const std::filesystem::path from = source ? source : STRAVO_SOURCE_CONTENT;
        const std::filesystem::path to = scratch().path() / "content";
        std::error_code error;
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
        if (error) {
            harnessFault("cannot copy " + from.string() + ": " + error.message());
        }
        return to;
    }();
    return copy;
}

const std::filesystem::path& freshDataFolder() {
    static const std::filesystem::path folder = scratch().path() / "data";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    if (error) {
        harnessFault("cannot make " + folder.string() + ": " + error.message());
    }
    return folder;
}

void writeFile(const std::filesystem::path& file, std::string_view data) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Flushing pushes out buffered bytes, so a failed open or write shows here at the latest.
    if (!out.flush()) {
        harnessFault("cannot write " + file.string());
    }
}

std::unique_ptr<engine::Runtime> makeRuntime(const std::filesystem::path& contentDirectory,
                                             const std::filesystem::path& dataDirectory) {
    engine::RuntimeOptions options;
    // The fixed step and seed give each replay of an input the same frame times and random seed.
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.seed = 1;
    options.headless = true;
    options.contentDirectory = contentDirectory;
    options.dataDirectory = dataDirectory;
    return std::make_unique<engine::Runtime>(std::move(options));
}

}  // namespace fuzz
