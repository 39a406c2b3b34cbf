// The save file: the encrypted layout, what a bad file does to the start of a run, and the save
// manager's life cycle over a data folder.
#include "engine/log/log.h"
#include "engine/platform/calendar.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/files.h"
#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"
#include "engine/time/clock.h"
#include "framework/save/data_saver.h"
#include "framework/save/game_save.h"
#include "framework/save/game_save_manager.h"
#include "framework/save/save_json.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using torvin::save::EncryptedJsonSaver;
using torvin::save::GameSave;
using torvin::save::GameSaveManager;
using torvin::save::JsonSaver;

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    ASSERT_TRUE(engine::writeFileAtomically(path, bytes));
}

GameSave sampleSave() {
    GameSave save;
    save.setPlayerId("device-a");
    save.GetPlayerLog().Log("12/23/2026");
    save.GetUserPref("currency-0", 250.0f);
    save.GetUserPref("level-0-0", -1.0f).value = 1.0f;
    save.GetItemSave("gun-1").active = true;
    return save;
}

TEST(EncryptedSaverTest, ReadsBackTheRecordSaved) {
    testing_support::TemporaryFolder folder("save-round");
    EncryptedJsonSaver saver(folder.path(), "3f2a9c");
    GameSave save = sampleSave();
    ASSERT_TRUE(saver.Save(save));
    GameSave loaded;
    const engine::Result<bool> read = saver.Load(loaded);
    ASSERT_TRUE(read) << read.reason();
    EXPECT_TRUE(*read);
    EXPECT_EQ(loaded, save);
}

TEST(EncryptedSaverTest, TwoSavesOfOneRecordHaveEqualLengthsAndDifferentVectorsAndBodies) {
    testing_support::TemporaryFolder folder("save-twice");
    EncryptedJsonSaver saver(folder.path(), "3f2a9c");
    GameSave save = sampleSave();
    ASSERT_TRUE(saver.Save(save));
    const std::string first = fileBytes(saver.GetSaveFilename());
    ASSERT_TRUE(saver.Save(save));
    const std::string second = fileBytes(saver.GetSaveFilename());
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ((first.size() - 16) % 16, 0u);
    EXPECT_NE(first.substr(0, 16), second.substr(0, 16));
    EXPECT_NE(first.substr(16), second.substr(16));
    EXPECT_EQ(first.find("device-a"), std::string::npos) << "the body is not plain text";
}

TEST(EncryptedSaverTest, NonAsciiIdentifiersReadAsQuestionMarks) {
    testing_support::TemporaryFolder folder("save-ascii");
    GameSave save = sampleSave();
    ASSERT_TRUE(EncryptedJsonSaver(folder.path(), "id-\xC3\xA9").Save(save));
    GameSave loaded;
    // Each byte of the two-byte character becomes one "?".
    ASSERT_TRUE(EncryptedJsonSaver(folder.path(), "id-??").Load(loaded));
    EXPECT_EQ(loaded, save);
}

TEST(JsonSaverTest, ThePlainFileIsTheDocument) {
    testing_support::TemporaryFolder folder("save-plain");
    JsonSaver saver(folder.path());
    GameSave save = sampleSave();
    ASSERT_TRUE(saver.Save(save));
    EXPECT_EQ(fileBytes(folder.path() / "torvin.sav"), torvin::save::writeSaveDocument(save));
    GameSave none;
    ASSERT_TRUE(saver.Delete());
    const engine::Result<bool> read = saver.Load(none);
    ASSERT_TRUE(read);
    EXPECT_FALSE(*read) << "no file reads as nothing to load";
}

// A runtime over `folder` whose device identifier is `identifier` and whose calendar is
// `calendar`.
std::unique_ptr<engine::Runtime> deviceRuntime(const std::filesystem::path& folder,
                                               std::string_view identifier,
                                               std::shared_ptr<engine::Calendar> calendar) {
    std::ofstream(folder / engine::DeviceFacts::kIdentifierFile) << identifier;
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.headless = true;
    options.dataDirectory = folder;
    options.calendar = std::move(calendar);
    return std::make_unique<engine::Runtime>(std::move(options));
}

std::shared_ptr<engine::ManualCalendar> calendarAt(int day) {
    using namespace std::chrono;
    return std::make_shared<engine::ManualCalendar>(year(2026) / December / day);
}

// One run of the game over a data folder: the manager is made, runs a frame, and is destroyed
// with the runtime.
class SaveRunTest : public testing::Test {
protected:
    GameSaveManager& start(std::string_view identifier = "device-a") {
        runtime = deviceRuntime(folder.path(), identifier, calendar);
        GameSaveManager& manager = runtime->createObject("Torvin").addComponent<GameSaveManager>();
        runtime->runFrame();
        return manager;
    }
    void end() { runtime.reset(); }
    std::filesystem::path saveFile() const { return folder.path() / "torvin.sav"; }

    testing_support::TemporaryFolder folder{"save-run"};
    std::shared_ptr<engine::ManualCalendar> calendar = calendarAt(23);
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(SaveRunTest, AFirstRunStampsThePlayerAndTheDayAndSavesAtTheEnd) {
    engine::ScopedLogCapture log;
    GameSaveManager& manager = start();
    EXPECT_EQ(manager.playerId(), "device-a");
    EXPECT_EQ(manager.GetPlayerLog().logTimes, 1);
    EXPECT_EQ(manager.GetPlayerLog().logDate, "12/23/2026");
    manager.GetUserPref("currency-0", 0.0f).value = 40.0f;
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
    end();
    EXPECT_TRUE(log.sink().lines().empty()) << "a first start is no failure";

    GameSaveManager& again = start();
    EXPECT_EQ(again.GetUserPref("currency-0", 0.0f).value, 40.0f);
    EXPECT_EQ(again.GetPlayerLog().logTimes, 1) << "the same day counts once";
    end();
}

TEST_F(SaveRunTest, SignInDaysFollowTheCalendar) {
    start();
    end();
    calendar->advanceDays(1);
    GameSaveManager& manager = start();
    EXPECT_EQ(manager.GetPlayerLog().logTimes, 2);
    EXPECT_EQ(manager.GetPlayerLog().logDate, "12/24/2026");
    // A run that passes midnight sees the new day in the log's checks.
    calendar->advanceDays(1);
    EXPECT_FALSE(manager.GetPlayerLog().hasSigned(manager.today()));
    end();
}

// The identifier file is the player's to edit; whatever bytes it holds, the end of the run
// saves and the next start reads the save back.
TEST_F(SaveRunTest, AnIdentifierThatIsNotUtf8StillSavesAndReadsBack) {
    start("caf\xE9-device").GetUserPref("currency-0", 0.0f).value = 12.0f;
    end();
    engine::ScopedLogCapture log;
    GameSaveManager& manager = start("caf\xE9-device");
    EXPECT_TRUE(log.sink().lines().empty());
    EXPECT_EQ(manager.GetUserPref("currency-0", 0.0f).value, 12.0f);
    EXPECT_EQ(manager.playerId(), "caf\xEF\xBF\xBD-device");
    end();
}

TEST_F(SaveRunTest, SaveDataWritesAndNotifies) {
    GameSaveManager& manager = start();
    int saved = 0;
    const engine::Trackable listener;
    const int key = 0;
    GameSaveManager::OnDataSaved.subscribe(listener, &key, [&saved] { ++saved; });
    EXPECT_TRUE(manager.SaveData());
    GameSaveManager::OnDataSaved.unsubscribe(listener, &key);
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    end();
}

TEST_F(SaveRunTest, AFileFromAnotherDeviceStartsFreshAndIsReplacedAtTheFirstSave) {
    start("device-a").GetUserPref("currency-0", 0.0f).value = 99.0f;
    end();
    const std::string other = fileBytes(saveFile());

    engine::ScopedLogCapture log;
    GameSaveManager& manager = start("device-b");
    EXPECT_EQ(manager.GetUserPref("currency-0", 0.0f).value, 0.0f);
    EXPECT_EQ(manager.playerId(), "device-b");
    EXPECT_TRUE(log.sink().contains("the save cannot be read"));
    ASSERT_TRUE(manager.SaveData());
    EXPECT_NE(fileBytes(saveFile()), other);
    GameSave reread;
    ASSERT_TRUE(EncryptedJsonSaver(folder.path(), "device-b").Load(reread));
    EXPECT_EQ(reread.playerId(), "device-b");
    end();
}

TEST_F(SaveRunTest, ABadFileIsLoggedWithWhatWasWrongAndTheRunStartsFresh) {
    // A good file of this device, whose bytes the cases below damage.
    start().GetUserPref("currency-0", 0.0f).value = 77.0f;
    end();
    const std::string good = fileBytes(saveFile());
    ASSERT_GE(good.size(), 48u);
    // In CBC a byte changed in the last block but one changes the same byte of the last plain
    // block: the padding byte (1 to 16) becomes 33 to 48, never valid.
    std::string badPadding = good;
    badPadding[good.size() - 17] = static_cast<char>(badPadding[good.size() - 17] ^ 0x20);

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "shorter than its 16-byte vector"},
        {"shorter than the vector", good.substr(0, 15), "shorter than its 16-byte vector"},
        {"only the vector", good.substr(0, 16), "a whole number of 16-byte blocks"},
        {"a broken block", good.substr(0, good.size() - 3), "a whole number of 16-byte blocks"},
        // The block that ends then is JSON text, whose bytes are never valid padding.
        {"a lost last block", good.substr(0, good.size() - 16), "does not decrypt"},
        {"bad padding", badPadding, "does not decrypt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(saveFile(), c.bytes);
        engine::ScopedLogCapture log;
        GameSaveManager& manager = start();
        EXPECT_EQ(manager.GetUserPref("currency-0", 0.0f).value, 0.0f);
        ASSERT_EQ(log.sink().lines().size(), 1u);
        EXPECT_NE(log.sink().lines()[0].text.find(c.reason), std::string::npos)
            << log.sink().lines()[0].text;
        EXPECT_NE(log.sink().lines()[0].text.find("torvin.sav"), std::string::npos);
        end();
        // The end of the run replaced the file with a readable one.
        GameSave reread;
        EXPECT_TRUE(EncryptedJsonSaver(folder.path(), "device-a").Load(reread));
    }
}

TEST_F(SaveRunTest, ADecryptedDocumentThatIsWrongIsLoggedAndTheRunStartsFresh) {
    struct Case {
        const char* document;
        const char* reason;
    };
    const Case cases[] = {
        {"not json at all", "not JSON"},
        {R"({"prefs":[{"key":"currency-0","value":"many"}]})", "$.prefs[0].value"},
        {R"([])", "$: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // Encrypt the text under this device's key through the plain document path: a saver
        // whose document is replaced by the case.
        struct Writer : EncryptedJsonSaver {
            using EncryptedJsonSaver::EncryptedJsonSaver;
            std::string bytesOf(std::string_view text) const { return *EncodeDocument(text); }
        };
        writeBytes(saveFile(), Writer(folder.path(), "device-a").bytesOf(c.document));
        engine::ScopedLogCapture log;
        GameSaveManager& manager = start();
        EXPECT_EQ(manager.GetPlayerLog().logTimes, 1);
        EXPECT_TRUE(log.sink().contains(c.reason)) << c.reason;
        end();
    }
}

// The file size limit of the process stands in for a full disk: writes past it fail with EFBIG.
class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = saved_;
        tight.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(SaveRunTest, AFailedWriteIsLoggedAndLeavesTheOldFileAndTheRecord) {
    GameSaveManager& manager = start();
    manager.GetUserPref("currency-0", 0.0f).value = 5.0f;
    ASSERT_TRUE(manager.SaveData());
    const std::string before = fileBytes(saveFile());
    manager.GetUserPref("currency-0", 0.0f).value = 6.0f;
    engine::ScopedLogCapture log;
    {
        const FullDisk full;
        EXPECT_FALSE(manager.SaveData());
    }
    EXPECT_TRUE(log.sink().contains("the game was not saved"));
    EXPECT_EQ(fileBytes(saveFile()), before);
    EXPECT_EQ(manager.GetUserPref("currency-0", 0.0f).value, 6.0f);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "torvin.sav" || name.find("torvin.sav") == std::string::npos)
            << "a temporary file is left: " << name;
    }
    // The record is whole in memory: the next save that can write, writes it.
    ASSERT_TRUE(manager.SaveData());
    GameSave reread;
    ASSERT_TRUE(EncryptedJsonSaver(folder.path(), "device-a").Load(reread));
    EXPECT_EQ(reread.GetUserPref("currency-0", 0.0f).value, 6.0f);
    end();
}

}  // namespace
