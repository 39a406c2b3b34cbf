// The component that owns the one saved-game record of the run.
//
// Life cycle:
//   onCreated      makes a fresh record and an EncryptedJsonSaver over "torvin.sav" in the
//                  runtime's data folder, and loads the file into the record; a file that cannot
//                  be read is reported in the log with what was wrong, and the run starts with
//                  the fresh record (the next save replaces the file)
//   onFirstActive  stamps the player id with the device identifier when it is empty, and counts
//                  today (the device's short date) as a sign-in day
//   onDestroyed    saves
// Saves happen only through SaveData (at the callers' few save points) and at destruction; a
// save that fails is logged and the run goes on with the record in memory. A runtime without a
// data folder keeps the record for the run only.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/notification.h"
#include "framework/save/data_saver.h"
#include "framework/save/game_save.h"

#include <memory>
#include <string>

namespace torvin::save {

class GameSaveManager : public engine::Component {
public:
    // Raised after every successful save.
    static engine::Notification<> OnDataSaved;

    // Writes the record; false (and a log line) when it could not be written.
    bool SaveData();

    UserPref& GetUserPref(const std::string& key, float value) {
        return gameSave_->GetUserPref(key, value);
    }
    ItemSave& GetItemSave(const std::string& id) { return gameSave_->GetItemSave(id); }
    AchievementSave& GetAchievementSave(const std::string& id) {
        return gameSave_->GetAchievementSave(id);
    }
    PlayerLog& GetPlayerLog() { return gameSave_->GetPlayerLog(); }
    // Today's date text, as the log compares it.
    std::string today() const;

    // The record's player id, or "" before the record exists.
    std::string playerId() const { return gameSave_ ? gameSave_->playerId() : std::string(); }
    // The record; only after onCreated.
    GameSave& gameSave() { return *gameSave_; }
    IDataSaver* dataSaver() { return dataSaver_.get(); }

    void onCreated() override;
    void onFirstActive() override;
    void onDestroyed() override;

private:
    std::unique_ptr<GameSave> gameSave_;
    std::unique_ptr<IDataSaver> dataSaver_;
};

}  // namespace torvin::save
