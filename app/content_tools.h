// The app's content tools: the level designer's check and the inspector dump.
#pragma once

#include "app/options.h"
#include "engine/log/result.h"

#include <filesystem>
#include <string>

namespace engine {
class Runtime;
}

namespace app {

// The content folder: --content-dir, or content/ of the source tree this program was built from.
std::filesystem::path contentDirectory(const Options& options);

// Checks every file of `directory` and prints on standard output how many objects each
// scene and template file creates ("file: creates N objects"), each fault as
// "file: json-path: message" and a summary line; answers the exit status (1 when there is
// any fault).
int runContentCheck(const std::filesystem::path& directory);

// Writes the loaded objects of the runtime, with every registered field, to `file`; the
// reason when the file cannot be written.
engine::Status writeDump(engine::Runtime& runtime, const std::string& file);

}  // namespace app
