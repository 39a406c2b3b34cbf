// Where the saved game lives: the file "torvin.sav" in the persistent data folder, written whole
// at every save and read once at the start.
//
// Savers:
// - `JsonSaver` writes the save document as plain UTF-8 text (a tool for support and tests).
// - `EncryptedJsonSaver`, the one the game uses, writes a 16-byte vector drawn from the
//   cryptographic random source at every save, then the document encrypted with AES-256-CBC
//   (PKCS#7 padding) under a key derived from the device identifier; docs/save.md has the layout.
//   The key is derived anew at every read and write and never kept.
//
// Guarantees of every saver:
// - A save replaces the file atomically under the data folder's lock (engine::replaceDataFile: a
//   temporary file beside it, synced, renamed over the old one, the folder synced), so a crash or
//   a full disk leaves the old file or the new one, whole, and the temporary file a killed save
//   left is removed by the next one. A failed save leaves the old file and the record as they were.
// - A load that fails (unreadable file, wrong length, bad padding, another device's file, text
//   that is not JSON or a document of the wrong shape) answers why and leaves the record
//   untouched; no file at all answers false.
#pragma once

#include "engine/log/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace torvin::save {

class GameSave;

class IDataSaver {
public:
    virtual ~IDataSaver() = default;
    // Writes the whole record.
    virtual engine::Status Save(GameSave& save) = 0;
    // Reads the record from the file: true when read, false when there is no file.
    virtual engine::Result<bool> Load(GameSave& save) = 0;
    // Deletes the file (no file is not a failure).
    virtual engine::Status Delete() = 0;
};

class JsonSaver : public IDataSaver {
public:
    static constexpr std::string_view kSaveFileName = "torvin.sav";

    // A saver of the file in `dataDirectory`, which must not be empty.
    explicit JsonSaver(std::filesystem::path dataDirectory);

    // The full path of the save file.
    std::filesystem::path GetSaveFilename() const;

    engine::Status Save(GameSave& save) override;
    engine::Result<bool> Load(GameSave& save) override;
    engine::Status Delete() override;

protected:
    // The bytes of the file for the document `text` (plain: the text itself).
    virtual engine::Result<std::string> EncodeDocument(std::string_view text) const;
    // The document held by the file's `bytes` (plain: the bytes themselves).
    virtual engine::Result<std::string> DecodeDocument(std::string_view bytes) const;

private:
    std::filesystem::path dataDirectory_;
};

class EncryptedJsonSaver : public JsonSaver {
public:
    static constexpr std::size_t kVectorBytes = 16;
    static constexpr int kKeyIterations = 1000;

    // A saver whose key comes from `deviceIdentifier` (as the device reports it).
    EncryptedJsonSaver(std::filesystem::path dataDirectory, std::string deviceIdentifier);

protected:
    engine::Result<std::string> EncodeDocument(std::string_view text) const override;
    engine::Result<std::string> DecodeDocument(std::string_view bytes) const override;

private:
    std::string deviceIdentifier_;
};

}  // namespace torvin::save
