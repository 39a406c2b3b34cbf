// The preferences wrapper writes through: each Set is on disk when it returns.
#include "framework/save/preferences_manager.h"

#include "engine/platform/preferences.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

namespace {

using torvin::save::PreferencesManager;

TEST(PreferencesManagerTest, EverySetIsWrittenAtOnceAndGetsFallBackToTheDefault) {
    testing_support::TemporaryFolder folder("prefs-manager");
    auto runtime = testing_support::makeRuntimeWithData(folder.path());
    auto& manager = runtime->createObject("PreferencesManager").addComponent<PreferencesManager>();
    // No frame has run yet, so the manager must register itself as the instance by the time
    // addComponent returns.
    ASSERT_EQ(PreferencesManager::instance(), &manager);

    // Nothing is stored in the new folder, so each getter has to answer the default passed in. The
    // defaults 1, -5 and "none" are no zero values, so a getter that answered zero or empty text
    // would fail.
    EXPECT_EQ(manager.GetInt("PREF_KEY_PLAY_TIMES", 1), 1);
    EXPECT_EQ(manager.GetFloat("music", -5.0f), -5.0f);
    EXPECT_EQ(manager.GetString("name", "none"), "none");

    manager.SetInt("PREF_KEY_PLAY_TIMES", 2);
    manager.SetFloat("music", -12.5f);
    manager.SetString("name", "Ana");
    EXPECT_FALSE(runtime->system<engine::Preferences>().hasUnflushedChanges());

    // Another store over the same folder sees the values without any teardown.
    const engine::Preferences onDisk(folder.path());
    EXPECT_EQ(onDisk.getInt("PREF_KEY_PLAY_TIMES", 0), 2);
    EXPECT_EQ(onDisk.getFloat("music", 0.0f), -12.5f);
    EXPECT_EQ(onDisk.getString("name", ""), "Ana");
    // The key holds -12.5 by now. A getter that converted it would answer -12, and the default 9
    // tells the two apart.
    EXPECT_EQ(manager.GetInt("music", 9), 9) << "a float read as an int answers the default";
}

}  // namespace
