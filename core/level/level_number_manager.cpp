/*
 * Keeps the level number in the preferences and its cached copy in step: the cache writes here go
 * through readStored, so the cache holds what the preferences return, not what a caller passed in.
 */
#include "core/level/level_number_manager.h"

#include "core/level/level_play_state.h"
#include "engine/content/registration.h"
#include "engine/platform/preferences.h"
#include "engine/scene/runtime.h"

namespace {

const auto registered = engine::registerComponent<LevelNumberManager>("LevelNumberManager")
                            .field("deleteData", &LevelNumberManager::deleteData)
                            .operation("DeleteData", &LevelNumberManager::DeleteData);

// Reads the stored number into the runtime's cache.
std::int32_t readStored(engine::Runtime& runtime) {
    const std::int32_t stored =
        runtime.system<engine::Preferences>().getInt(LevelNumberManager::LevelNumber, 0);
    runtime.system<stravo::core::LevelPlayState>().levelNumber = stored;
    return stored;
}

}  // namespace

std::int32_t LevelNumberManager::levelNumber(engine::Runtime& runtime) {
    // The cache is an optional, so a stored 0 counts as already read and does not cause another
    // lookup.
    const auto& cached = runtime.system<stravo::core::LevelPlayState>().levelNumber;
    return cached ? *cached : readStored(runtime);
}

void LevelNumberManager::UpdateLevelNumber(engine::Runtime& runtime, std::int32_t number) {
    auto& preferences = runtime.system<engine::Preferences>();
    preferences.setInt(LevelNumber, number);
    readStored(runtime);
    preferences.flush();
}

// Stores 1, the first level, instead of removing the entry; the cache is refreshed and the
// preferences flushed as for any other number.
void LevelNumberManager::DeleteData() {
    UpdateLevelNumber(runtime(), 1);
}

void LevelNumberManager::onCreated() {
    readStored(runtime());
}

void LevelNumberManager::onFrame() {
    if (deleteData) {
        DeleteData();
    }
}
