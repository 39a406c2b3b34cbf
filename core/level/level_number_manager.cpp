#include "core/level/level_number_manager.h"

#include "engine/content/registration.h"
#include "engine/platform/preferences.h"
#include "engine/scene/runtime.h"

#include <limits>

namespace {

const auto registered = engine::registerComponent<LevelNumberManager>("LevelNumberManager")
                            .field("deleteData", &LevelNumberManager::deleteData)
                            .operation("DeleteData", &LevelNumberManager::DeleteData);

}  // namespace

void LevelNumberManager::UpdateLevelNumber(engine::Runtime& runtime) {
    auto& preferences = runtime.system<engine::Preferences>();
    preferences.setInt(LevelNumber, levelNumber);
    levelNumber = preferences.getInt(LevelNumber, 0);
    preferences.flush();
}

void LevelNumberManager::AdvanceLevelNumber() {
    if (levelNumber < std::numeric_limits<std::int32_t>::max()) {
        ++levelNumber;
    }
}

void LevelNumberManager::DeleteData() {
    levelNumber = 1;
    runtime().system<engine::Preferences>().setInt(LevelNumber, 1);
    UpdateLevelNumber(runtime());
}

void LevelNumberManager::onCreated() {
    levelNumber = runtime().system<engine::Preferences>().getInt(LevelNumber, 0);
}

void LevelNumberManager::onFrame() {
    if (deleteData) {
        DeleteData();
    }
}
