// The content check's part for the dialog screens: what the engine's check cannot know.
//
// A template whose root carries a confirmation controller (ConfirmCanvasController, the
// tutorial's, or any type derived from it) needs an active TweeningCanvas on its root or
// below: without a panel the screen never opens and never answers, so the hub's
// one-question-at-a-time guard would stay set and block every later question of the run.
// Files that are not JSON, or not templates, are left to the engine's check.
#pragma once

#include "engine/content/content_fault.h"

#include <filesystem>
#include <vector>

namespace torvin::ui {

std::vector<engine::ContentFault> checkScreenTemplates(const std::filesystem::path& directory);

}  // namespace torvin::ui
