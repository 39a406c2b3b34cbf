// The JSON files of a content folder, for the framework's parts of the content check.
#pragma once

#include "engine/content/content_json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace torvin::utils {

struct ContentJsonFile {
    std::string file;  // relative to the content folder, with '/'
    std::string text;
    engine::Json document;
};

// Every regular .json file below `directory` (names starting with '.' left out), relative
// and sorted, so faults come in a stable order.
std::vector<std::string> contentJsonFiles(const std::filesystem::path& directory);

// The text and the parsed JSON of one of them; none when it cannot be read or does not
// parse (faults the engine's check reports).
std::optional<ContentJsonFile> readContentJson(const std::filesystem::path& directory,
                                               const std::string& file);

}  // namespace torvin::utils
