#include "core/glue/load_current_level.h"

#include "core/level/level_number_manager.h"
#include "engine/content/registration.h"
#include "engine/scene/runtime.h"

namespace {

const auto registered = engine::registerComponent<LoadCurrentLevel>("LoadCurrentLevel");

}  // namespace

void LoadCurrentLevel::onFirstActive() {
    if (LevelNumberManager::levelNumber(runtime()) == 0) {
        LevelNumberManager::UpdateLevelNumber(runtime(), 1);
    }
}

void LoadCurrentLevel::onFrame() {
    // A load already asked for is not asked again: the scene is replaced at the end of the
    // frame, and a number the build has no scene for is logged once.
    if (!runtime().loadPending() && !failed_) {
        failed_ = !runtime().loadScene(LevelNumberManager::levelNumber(runtime()));
    }
}
