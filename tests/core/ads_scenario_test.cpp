// A lost level skipped by a rewarded video, played as a player does: the game started from
// the boot scene, the level entered from the main screen and lost, then the lose panel's Skip
// and the skip question's Watch tapped by their object paths, through the real screens and
// the desktop host's ad networks. Only a video watched to the end pays the skip: the next
// level, with the lost one counted as completed. A video closed early pays nothing.
#include "core/characters/npc.h"
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/platform/desktop_activity.h"
#include "engine/ui/ui_system.h"
#include "framework/bridge/ads_manager.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/ui/game_canvas_controller.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::DesktopAdEnding;
using torvin::manager::TorvinManager;

constexpr const char* kSkipQuestionWatch =
    "TorvinManager/UICanvas/ConfirmSkipLevelScreen/Content/Card/Video/Yes";
constexpr const char* kAdCardClose = "DesktopAdCard/Card/Close";

// Plays `path` as a one-line touch script and lets `seconds` pass; the script's fault, if any.
std::string tap(engine::Runtime& runtime, const std::string& path, double seconds) {
    const auto script = engine::TouchScript::parse("tap " + path, "skip.touch");
    if (!script) {
        return script.reason();
    }
    engine::InputSystem& input = runtime.system<engine::InputSystem>();
    input.play(*script);
    runtime.runFor(seconds);
    return std::string(input.scriptStatus().reason());
}

TEST(AdsScenario, ALostLevelIsSkippedOnlyByAVideoWatchedToTheEnd) {
    struct Case {
        const char* what;
        DesktopAdEnding ending;
        // With the ad card: when the player taps its close, in seconds after the Watch.
        std::optional<double> closeAfter;
        bool paid;
    };
    const Case cases[] = {
        {"watched to the end", DesktopAdEnding::Watched, std::nullopt, true},
        {"closed early", DesktopAdEnding::ClosedEarly, std::nullopt, false},
        {"the card closed after the video", DesktopAdEnding::Player, 7.0, true},
        {"the card closed before the video ended", DesktopAdEnding::Player, 3.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TemporaryFolder data("ads-scenario");
        engine::RuntimeOptions options = testing_support::testOptions();
        options.dataDirectory = data.path();
        options.nativeActivity = [ending = c.ending](engine::NativeBridge& bridge) {
            return std::make_unique<engine::DesktopActivity>(bridge, ending);
        };
        auto runtime = std::make_unique<engine::Runtime>(std::move(options));
        runtime->system<engine::UiSystem>().setScreenSize({540.0f, 960.0f});
        ASSERT_TRUE(engine::loadManifestScenes(*runtime).has_value());
        ASSERT_TRUE(runtime->loadScene("Boot"));
        runtime->runFrames(3);  // boot, the hub's first activation and its load, the main scene
        ASSERT_EQ(runtime->currentScene().name(), "Main");
        TorvinManager* hub = TorvinManager::instance();
        ASSERT_NE(hub, nullptr);
        // The update check (to a server that is not there) ends, "initAds" goes out and the
        // network loads its ads.
        torvin::bridge::AdsManager* ads = TorvinManager::adsManager();
        for (int frame = 0; frame < 2000 && !ads->IsRewardedVideoAdReady(0); ++frame) {
            runtime->runFrame();
        }
        ASSERT_TRUE(ads->IsRewardedVideoAdReady(0)) << "the desktop network never got ready";

        torvin::manager::GameEvent::GameStarted.raise();
        runtime->runFrames(3);  // the game scene, then its agent makes the level
        ASSERT_EQ(runtime->currentScene().name(), "Game");
        ASSERT_EQ(hub->level, 0);
        runtime->findFirst<stravo::core::Hostage>()->GetDamage(1);
        runtime->runFor(2.0);  // the referee's second, then the lose panel opens

        auto* screen = runtime->findFirst<torvin::ui::GameCanvasController>();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->paymentMethodSwitcher.get(), nullptr);
        EXPECT_EQ(tap(*runtime, screen->paymentMethodSwitcher->path(), 1.0), "");
        EXPECT_EQ(tap(*runtime, kSkipQuestionWatch, c.closeAfter ? *c.closeAfter : 1.0), "");
        if (c.closeAfter) {
            EXPECT_EQ(tap(*runtime, kAdCardClose, 1.0), "");
        }
        runtime->runFor(1.0);  // the question closes, the game scene loads again

        EXPECT_EQ(hub->level, c.paid ? 1 : 0);
        EXPECT_EQ(TorvinManager::gameSaveManager()->GetUserPref("level-0-0", -1.0f).value,
                  c.paid ? 1.0f : -1.0f);
        // Unpaid, the question stays for another try or a no.
        EXPECT_EQ(hub->isConfirmScreenShowing, !c.paid);
        EXPECT_EQ(runtime->survivorScene().find(kAdCardClose), nullptr) << "the card is gone";
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

}  // namespace
