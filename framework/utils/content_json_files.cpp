/*
 * Walks a content folder for JSON files, then reads them one by one for a visitor, passing over
 * those that can't be read.
 */
#include "framework/utils/content_json_files.h"

#include "engine/platform/files.h"

#include <algorithm>
#include <system_error>

namespace torvin::utils {

std::vector<std::string> contentJsonFiles(const std::filesystem::path& directory) {
    std::vector<std::string> files;
    std::error_code error;
    // The error_code overloads keep the walk from throwing: a missing folder gives an empty list,
    // and a failed step ends the walk with the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(
             directory, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        // The extension test comes first because a name that passes it is not empty, which front()
        // requires.
        if (path.extension() == ".json" && path.filename().string().front() != '.' &&
            it->is_regular_file(error)) {
            // With directory "content", the path "content/ui/a.json" is stored as "ui/a.json",
            // which readContentText can join to the directory again.
            files.push_back(path.lexically_relative(directory).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> readContentText(const std::filesystem::path& directory,
                                           const std::string& file) {
    engine::Result<std::string> text =
        engine::readWholeFile(directory / file, engine::kContentJsonLimit);
    if (!text) {
        return std::nullopt;
    }
    return std::move(*text);
}

void forEachContentText(
    const std::filesystem::path& directory,
    const std::function<void(const std::string& file, const std::string& text)>& visit) {
    for (const std::string& file : contentJsonFiles(directory)) {
        if (const std::optional<std::string> text = readContentText(directory, file)) {
            visit(file, *text);
        }
    }
}

}  // namespace torvin::utils
