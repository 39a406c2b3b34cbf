// What the fuzz targets share: a quiet log, a scratch copy of content/, fresh data folders.
//
// Every target is one function, LLVMFuzzerTestOneInput, that feeds one input to one reader
// of outside data the way the game reads it. The same source builds two ways: linked with
// libFuzzer (clang, the fuzz preset) it is fuzzed; linked with replay_main.cpp (any
// compiler) it replays the seed corpus and the kept regression inputs as a test. A target
// returns normally for any input: a crash, a sanitizer report, a leak or a hang is a fault
// of the reader, never of the input.
//
// The scratch folders live under the system's temporary folder, one set per process, and
// are removed when the process ends normally.
#pragma once

#include "engine/scene/runtime.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

namespace fuzz {

// The log has no sink in a fuzz program (the readers' error lines would swamp the fuzzer's
// own output); with STRAVO_FUZZ_LOG=1 it writes to the console, to see what an input reports.
void showLogIfAsked();

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
inline std::span<const std::uint8_t> bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

// A copy of the project's content/ folder, made at the first call, where a target may write
// the file it reads so that the file can name the project's real assets.
const std::filesystem::path& contentCopy();

// An empty folder of this process, emptied again at each call (a data folder for one input).
const std::filesystem::path& freshDataFolder();

// Writes `data` to `file`, making its folder; aborts when it cannot (the harness is broken).
void writeFile(const std::filesystem::path& file, std::string_view data);

// A headless runtime on a fixed step over `contentDirectory` and `dataDirectory` (empty: no
// persistent data).
std::unique_ptr<engine::Runtime> makeRuntime(const std::filesystem::path& contentDirectory,
                                             const std::filesystem::path& dataDirectory = {});

}  // namespace fuzz
