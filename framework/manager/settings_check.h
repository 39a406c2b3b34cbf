// The content check's part for the settings: what the engine's check cannot know.
//
// - Every GameSettings record file has at most one switch of each type (a second one would
//   leave itself and every later switch unregistered at run time).
// - Every GameSettings record file names each shop category once (the shop keys them by name).
// - Every category of a GameSettings record file has at least one level template.
// - Every SpinWheel record file has no negative weight and weights that add up to more than 0
//   (within a 32-bit draw), so the wheel can always draw a segment.
// - The custom settings file, when the folder packages one (settings.json at its top),
//   reads as custom settings.
// Files that are not JSON, or whose record does not load, are left to the engine's check.
#pragma once

#include "engine/content/content_fault.h"

#include <filesystem>
#include <vector>

namespace torvin::manager {

std::vector<engine::ContentFault> checkSettingsFiles(const std::filesystem::path& directory);

}  // namespace torvin::manager
