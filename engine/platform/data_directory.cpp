/*
 * Derives the data folder from environment values alone, without touching the disk; the rule takes
 * them as arguments, so it can be exercised without changing the environment of the process.
 */
#include "engine/platform/data_directory.h"

#include <cstdlib>

namespace engine {

std::filesystem::path dataDirectoryFrom(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome) {
        const std::filesystem::path base(xdgDataHome);
        if (base.is_absolute()) {
            return base / "stravo";
        }
    }
    if (home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "stravo";
    }
    return {};
}

std::filesystem::path defaultDataDirectory() {
    return dataDirectoryFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace engine
