// Where the game keeps what must outlive a run (preferences, the save, cached pictures).
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The persistent data folder of this user: $XDG_DATA_HOME/stravo, or ~/.local/share/stravo
// when XDG_DATA_HOME is unset, empty or relative (a relative value is not a valid base
// directory and is ignored). Empty when neither variable gives a folder; the folder itself
// is not created here.
std::filesystem::path defaultDataDirectory();

// The same rule over given values of XDG_DATA_HOME and HOME (nullptr for an unset one).
std::filesystem::path dataDirectoryFrom(const char* xdgDataHome, const char* home);

}  // namespace engine
