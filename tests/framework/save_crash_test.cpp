// A save killed at any moment leaves a file that reads back as one whole record: the one before
// or the one after, never a mix and never a damaged file.
#include "framework/save/data_saver.h"
#include "framework/save/game_save.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using torvin::save::EncryptedJsonSaver;
using torvin::save::GameSave;

// Round `round` of the saving child: a record whose entries all tell the round, and whose size
// changes from round to round.
GameSave recordOfRound(int round) {
    GameSave save;
    save.setPlayerId("round-" + std::to_string(round));
    save.GetUserPref("round", static_cast<float>(round));
    save.GetUserPref("thrice", static_cast<float>(3 * round));
    for (int i = 0; i < round % 40; ++i) {
        save.GetItemSave("item-" + std::to_string(i)).level = round;
    }
    return save;
}

// Saves rounds 1, 2, ... for ever, writing one byte to `progress` after each.
[[noreturn]] void saveForEver(const std::filesystem::path& folder, int progress) {
    EncryptedJsonSaver saver(folder, "crash-device");
    for (int round = 1;; ++round) {
        GameSave save = recordOfRound(round);
        if (!saver.Save(save) || ::write(progress, "s", 1) != 1) {
            ::_exit(1);
        }
    }
}

// The round whose whole record `save` is; fails the test for a record of no single round.
void expectWholeRecord(GameSave& save) {
    const int round = save.GetUserPref("round", -1.0f).whole();
    ASSERT_GT(round, 0);
    EXPECT_EQ(save.playerId(), "round-" + std::to_string(round));
    EXPECT_EQ(save.GetUserPref("thrice", -1.0f).whole(), 3 * round);
    ASSERT_EQ(save.itemDictionary().size(), static_cast<std::size_t>(round % 40));
    for (const auto& item : save.itemDictionary().entries()) {
        EXPECT_EQ(item.level, round) << item.id;
    }
}

// How many kills a run makes: 30, or STRAVO_SAVE_KILLS (tools/save_kill.sh runs thousands).
int killCount() {
    const char* asked = std::getenv("STRAVO_SAVE_KILLS");
    const int count = asked ? std::atoi(asked) : 0;
    return count > 0 ? count : 30;
}

// Lets the child run on for a random while before the kill, so that kills fall at every
// moment of a save (encrypting, writing, syncing, renaming), not only just after one ended.
void runOnFor(std::mt19937& random) {
    const int spins = std::uniform_int_distribution<int>(0, 2000000)(random);
    std::atomic<int> counted{0};
    while (counted.fetch_add(1, std::memory_order_relaxed) < spins) {
    }
}

TEST(SaveCrashTest, AKilledSaveLeavesTheOldRecordOrTheNewOneWhole) {
    testing_support::TemporaryFolder folder("save-crash");
    std::mt19937 random(20261223);
    const int kills = killCount();
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            saveForEver(folder.path(), pipe[1]);
        }
        ::close(pipe[1]);
        // Let a random number of saves finish, then kill the child wherever it is in the next.
        const int saves = std::uniform_int_distribution<int>(1, 6)(random);
        char byte = 0;
        for (int i = 0; i < saves; ++i) {
            ASSERT_EQ(::read(pipe[0], &byte, 1), 1) << "the saving child stopped";
        }
        runOnFor(random);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipe[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        GameSave loaded;
        const engine::Result<bool> read =
            EncryptedJsonSaver(folder.path(), "crash-device").Load(loaded);
        ASSERT_TRUE(read) << read.reason();
        ASSERT_TRUE(*read);
        expectWholeRecord(loaded);
    }
}

}  // namespace
