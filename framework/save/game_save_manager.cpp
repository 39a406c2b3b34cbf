/*
 * Ties the saved-game record to the life of a component: load at creation, sign-in at first
 * activation, save at destruction. The record is made before anything can fail, so lookups work
 * even without a saver, and a null saver is what marks a memory-only run.
 */
#include "framework/save/game_save_manager.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/platform/device_facts.h"
#include "engine/scene/runtime.h"

namespace torvin::save {

static const auto registered = engine::registerComponent<GameSaveManager>("GameSaveManager");

engine::Notification<> GameSaveManager::OnDataSaved{"GameSaveManager.OnDataSaved"};

void GameSaveManager::onCreated() {
    gameSave_ = std::make_unique<GameSave>();
    const std::filesystem::path& folder = runtime().options().dataDirectory;
    if (folder.empty()) {
        engine::log::error(
            "GameSaveManager: the run has no data folder; the save is kept in "
            "memory for this run only");
        return;
    }
    dataSaver_ = std::make_unique<EncryptedJsonSaver>(
        folder, runtime().system<engine::DeviceFacts>().uniqueIdentifier());
    const engine::Result<bool> loaded = dataSaver_->Load(*gameSave_);
    // This tests for failure, not for the bool inside: a missing file is a success holding false
    // and keeps the fresh record.
    if (!loaded) {
        engine::log::error("GameSaveManager: the save cannot be read, starting afresh: {}",
                           loaded.reason());
        gameSave_ = std::make_unique<GameSave>();
    }
}

void GameSaveManager::onFirstActive() {
    if (gameSave_->playerId().empty()) {
        gameSave_->setPlayerId(runtime().system<engine::DeviceFacts>().uniqueIdentifier());
    }
    // Must follow the load, since it compares today with the stored logDate; the new count reaches
    // the file only with the next save.
    gameSave_->playerLog().Log(today());
}

void GameSaveManager::onDestroyed() {
    SaveData();
}

std::string GameSaveManager::today() const {
    return runtime().system<engine::DeviceFacts>().shortDate();
}

bool GameSaveManager::SaveData() {
    if (!dataSaver_ || !gameSave_) {
        return false;
    }
    if (const engine::Status saved = dataSaver_->Save(*gameSave_); !saved) {
        engine::log::error("GameSaveManager: the game was not saved: {}", saved.reason());
        return false;
    }
    // Reached only after a successful write, including the one made at destruction.
    OnDataSaved.raise();
    return true;
}

}  // namespace torvin::save
