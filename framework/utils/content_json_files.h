// The JSON files of a content folder, for the framework's parts of the content check.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torvin::utils {

// Every regular .json file below `directory` (names starting with '.' left out), relative
// with '/' and sorted, so faults come in a stable order.
std::vector<std::string> contentJsonFiles(const std::filesystem::path& directory);

// The text of one of them, within the content files' size bound; none when it cannot be
// read (a fault the engine's check reports).
std::optional<std::string> readContentText(const std::filesystem::path& directory,
                                           const std::string& file);

// Calls `visit` with the name and the text of each of them that can be read, in order. The
// others are left to the engine's check, which reports them.
void forEachContentText(
    const std::filesystem::path& directory,
    const std::function<void(const std::string& file, const std::string& text)>& visit);

}  // namespace torvin::utils
