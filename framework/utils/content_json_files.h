// The framework's own JSON files: parsing one that must be an object, and the JSON files of a
// content folder for the framework's parts of the content check.
#pragma once

#include "engine/content/content_json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// The JSON object a file's text holds; none, with the fault added to `faults`, when the text
// is malformed or holds anything but an object (`form` says what it should look like).
std::optional<engine::Json> parseJsonObject(std::string_view text, const std::string& file,
                                            engine::ContentFaults& faults, std::string_view form);

// The text and the parsed JSON of one of them; none when it cannot be read or does not
// parse (faults the engine's check reports).
std::optional<ContentJsonFile> readContentJson(const std::filesystem::path& directory,
                                               const std::string& file);

}  // namespace torvin::utils
