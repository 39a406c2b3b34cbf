// AdsManager: the weighted choice, which configuration start-up takes and when "initAds" goes
// out, the update check against a loopback ads host, and the shows with their completions
// (one per show, the last show's only, none for a show that could not start).
#include "framework/bridge/ads_manager.h"

#include "framework/bridge/no_ads_timer.h"
#include "framework/bridge/reward_video_button.h"
#include "framework/manager/game_event.h"

#include "engine/log/log.h"
#include "engine/platform/desktop_activity.h"
#include "engine/platform/preferences.h"
#include "engine/platform/recording_activity.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/torvin_manager.h"
#include "tests/support/loopback_server.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::RecordingActivity;
using testing_support::LoopbackServer;
using testing_support::RequestJournal;
using testing_support::runFramesUntil;
using testing_support::TemporaryFolder;
using torvin::bridge::AdsConfig;
using torvin::bridge::AdsData;
using torvin::bridge::AdsIds;
using torvin::bridge::AdsManager;
using torvin::manager::GameSettings;
using torvin::manager::TorvinManager;

// The weight and the unit ids go in by position. A weight alone does not make an entry eligible:
// with an empty `units` it is left out of the draw, which several cases below depend on.
AdsIds ids(int weight, std::vector<std::string> units) {
    return {weight, std::move(units)};
}

// Builds a configuration whose `version` is all that differs from one call to the next, so
// comparing two JSON texts tells which version is current or stored. The single network has weight
// 1 and one unit in four formats, so a weighted choice among them has just index 0 to land on.
// `splashAds` is left at its defaults and serialises as weight 0 with no ids.
AdsConfig configOf(int version) {
    AdsConfig config;
    config.version = version;
    AdsData network;
    network.key = "net";
    network.appid = "app";
    network.bannerAds = ids(1, {"b"});
    network.interstitialAds = ids(1, {"i"});
    network.rewardedVideoAds = ids(1, {"v"});
    network.nativeAds = ids(1, {"n"});
    config.adsDatas.push_back(network);
    return config;
}

// ---- the weighted choice ----

TEST(AdsWeightedChoice, EachCountedEntryOwnsItsShareOfTheDraws) {
    // The first entry has weight but no ids, so the counted total is 50 and not 100. Draws 0 to 49
    // therefore all fall to index 1; were the first entry counted, r = 0 and r = 49 would both
    // give index 0.
    const std::vector<AdsIds> noBannerIdsThenOne = {ids(50, {}), ids(50, {"b"})};
    const std::vector<AdsIds> zeros = {ids(0, {"a"}), ids(0, {"b"})};
    // The total is 4, split into one draw for index 0 (r = 0) and three for index 1 (r = 1, 2, 3).
    // The cases with r = 0, 1 and 3 pin both sides of the boundary and the last valid draw.
    const std::vector<AdsIds> oneAndThree = {ids(1, {"a"}), ids(3, {"b"})};
    const std::vector<AdsIds> zeroFirst = {ids(0, {"a"}), ids(2, {"b"})};
    const struct {
        const char* what;
        const std::vector<AdsIds>* list;
        int r;
        int chosen;
    } cases[] = {
        {"a network without ids is never counted", &noBannerIdsThenOne, 0, 1},
        {"...whatever the draw", &noBannerIdsThenOne, 49, 1},
        {"all weights 0 choose nothing", &zeros, 0, -1},
        {"weights 1 and 3: r = 0 is the first's", &oneAndThree, 0, 0},
        {"weights 1 and 3: r = 1 already the second's", &oneAndThree, 1, 1},
        {"weights 1 and 3: r = 3 the second's", &oneAndThree, 3, 1},
        {"weight 0 is never chosen", &zeroFirst, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ChooseByWeight takes the draw as an argument and is called without an object, so the
        // boundaries can be tested exactly, with no random numbers involved.
        EXPECT_EQ(AdsManager::ChooseByWeight(*c.list, c.r), c.chosen);
    }
    EXPECT_EQ(AdsManager::ChooseByWeight({}, 0), -1) << "an empty list";
}

// Covers the member that makes its own draw, in contrast to the fixed draws above. This needs a
// component on an object in a runtime, but no hub and no configuration.
TEST(AdsWeightedChoice, SeededDrawsFollowTheWeights) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& object = runtime->createObject("AdsManager");
    AdsManager& ads = object.addComponent<AdsManager>();
    int first = 0;
    int onlyCounted = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        // Index 0 holds 1 of the 4 parts, so about 1000 of the 4000 draws should land on it.
        first += ads.GetAdsByWeight({ids(1, {"a"}), ids(3, {"b"})}) == 0 ? 1 : 0;
        // Expected to hit without exception: the entry with no ids takes no share, so index 1 must
        // come back from the whole run of draws.
        onlyCounted += ads.GetAdsByWeight({ids(50, {}), ids(50, {"b"})}) == 1 ? 1 : 0;
    }
    // The standard deviation of this share is about 0.007 (the root of 0.25 * 0.75 / 4000), so a
    // tolerance of 0.03 is more than four deviations wide. It still tells 1/4 from the 1/2 that an
    // unweighted choice would give.
    EXPECT_NEAR(static_cast<double>(first) / kDraws, 0.25, 0.03);
    EXPECT_EQ(onlyCounted, kDraws);
    EXPECT_EQ(ads.GetAdsByWeight({ids(0, {"a"}), ids(0, {"b"})}), -1);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(AdsConfigJson, IsCompactInFieldOrderAndReadsBack) {
    const AdsConfig config = configOf(3);
    const std::string json = config.ToJson();
    // The whole text is compared, so a renamed, added or reordered field or any added white space
    // fails here. Other tests rely on this stable form when they compare the stored preference and
    // the "initAds" argument with ToJson().
    EXPECT_EQ(
        json,
        R"({"version":3,"adsDatas":[{"key":"net","appid":"app",)"
        R"("bannerAds":{"weight":1,"adsIds":["b"]},"interstitialAds":{"weight":1,"adsIds":["i"]},)"
        R"("rewardedVideoAds":{"weight":1,"adsIds":["v"]},"nativeAds":{"weight":1,"adsIds":["n"]},)"
        R"("splashAds":{"weight":0,"adsIds":[]}}]})");
    engine::ContentFaults faults;
    const auto back = AdsConfig::FromJson(json, "test", faults);
    ASSERT_TRUE(back);
    // Comparing the second serialisation with the first shows that no field was lost or altered on
    // the way through FromJson, without comparing the structures field by field.
    EXPECT_EQ(back->ToJson(), json);
}

// ---- one run of the hub with its ads manager ----

// A runtime with a recording activity, a data folder and a packaged folder of its own, and
// the hub (with a localisation manager) started by the first frame.
struct AdsRun {
    // Options for one run, meant for designated initialisers so that a test names just what it
    // changes. With everything left out there is no ads host, no stored configuration and no
    // custom file, and the recording activity is used.
    struct Setup {
        std::string adsHost;
        std::optional<std::string> stored;      // PLAYER_PREF_ADS_CONFIG_KEY before the start
        std::optional<std::string> customFile;  // settings.json in the packaged folder
        // The desktop host with this ending in place of the recording activity.
        std::optional<engine::DesktopAdEnding> desktop;
        // The desktop host's settings and views of the game's content in the packaged folder.
        bool desktopViews = false;
        // Or this text as the desktop host's settings file.
        std::optional<std::string> desktopSettings;
    };

    // The order matters. Files go into the packaged folder before the runtime is built,
    // preferences are set once it exists, and the hub's settings are assigned before the first
    // frame starts it. A preference written after that frame would come too late for the choice of
    // configuration at start-up.
    explicit AdsRun(Setup setup) {
        engine::RuntimeOptions options = testing_support::testOptions();
        options.dataDirectory = data.path();
        options.contentDirectory = packaged.path();
        options.nativeActivity = RecordingActivity::into(activity);
        // Replaces the recording factory, so `activity` stays null in a desktop run. calls(),
        // events() and notify() all dereference it and must not be used there; such tests reach
        // the host through the NativeBridge instead.
        if (setup.desktop) {
            options.nativeActivity = [ending = *setup.desktop](engine::NativeBridge& bridge) {
                return std::make_unique<engine::DesktopActivity>(bridge, ending);
            };
        }
        if (setup.customFile) {
            std::ofstream(packaged.path() / "settings.json") << *setup.customFile;
        }
        // Not to be combined with `desktopViews`: that branch copies a file to the same path, and
        // std::filesystem::copy without an overwrite option throws when the target exists.
        if (setup.desktopSettings) {
            std::filesystem::create_directories(packaged.path() / "records");
            std::ofstream(packaged.path() / "records/desktop_ads.json") << *setup.desktopSettings;
        }
        // Copies the real content from the folder that the default test options name, so the
        // timings and card templates are those of the game. Without this the packaged folder has
        // no templates and a desktop ad has no card to show.
        if (setup.desktopViews) {
            const std::filesystem::path content = testing_support::testOptions().contentDirectory;
            for (const char* part :
                 {"records/desktop_ads.json", "templates/platform", "pictures/ui"}) {
                // copy() does not create missing parent folders, so they are made first. The list
                // mixes one file with folders, and the recursive option takes the folders along
                // with their contents.
                std::filesystem::create_directories((packaged.path() / part).parent_path());
                std::filesystem::copy(content / part, packaged.path() / part,
                                      std::filesystem::copy_options::recursive);
            }
        }
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        // When nothing is stored the key is left unset rather than set to an empty text. stored()
        // then reads back "", which is how a test sees that start-up wrote nothing.
        if (setup.stored) {
            runtime->system<engine::Preferences>().setString(AdsManager::PLAYER_PREF_ADS_CONFIG_KEY,
                                                             *setup.stored);
        }
        runtime->scenes().add("Main", [](engine::Scene&) { return true; });
        auto settings = std::make_shared<GameSettings>();
        settings->mainSceneName = "Main";
        // The space is deliberate: it has to arrive in the update request encoded, as
        // `appid=game+1`.
        settings->gameId = "game 1";
        settings->adsChannel = "web";
        // Both language variants point at the same host, so the outcome does not depend on which
        // language the localisation manager settles on.
        settings->adsHostEnUrl = setup.adsHost;
        settings->adsHostZhUrl = setup.adsHost;
        // Version 1 marks the settings as the source. Tests give the other sources different
        // numbers (5 stored, 9 custom, 6 or 50 from the host), so the current version alone tells
        // where the configuration came from.
        settings->adsConfig = std::make_shared<AdsConfig>(configOf(1));
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = settings;
        runtime->createBuildingObject("Localization", &root)
            .addComponent<torvin::localization::LocalizationManager>();
        runtime->finishBuilding(root);
        runtime->runFrame();
    }
    // Runs before the members are destroyed, so the runtime is taken down while its two folders
    // still exist. It also expects that no event handlers are left, so an object in a test that
    // subscribes must be gone before the run is.
    ~AdsRun() { testing_support::tearDownAndExpectNoHandlers(runtime); }

    // Dereferences the hub's static pointer, so it is usable from the first frame on, which the
    // constructor has already run.
    AdsManager& ads() const { return *TorvinManager::adsManager(); }
    std::string stored() const {
        return runtime->system<engine::Preferences>().getString(
            AdsManager::PLAYER_PREF_ADS_CONFIG_KEY);
    }
    // Counts the calls recorded since the last clear() of the activity, not since the start of the
    // run.
    std::size_t calls(std::string_view method) const { return activity->recordsOf(method).size(); }
    // The data JSON of every "customEvent" named `name`, in order.
    std::vector<std::string> events(std::string_view name) const {
        std::vector<std::string> found;
        for (const auto& record : activity->recordsOf("customEvent")) {
            // Argument 0 of a "customEvent" is the event's name and argument 1 its JSON. at() and
            // std::get throw when an argument is absent or is not a string, so a malformed event
            // fails the test instead of being skipped.
            if (std::get<std::string>(record.arguments.at(0)) == name) {
                found.push_back(std::get<std::string>(record.arguments.at(1)));
            }
        }
        return found;
    }
    // Delivers the activity's notifications by name, as a host does, and lets them arrive.
    void notify(std::initializer_list<std::pair<const char*, const char*>> messages) {
        for (const auto& [method, text] : messages) {
            activity->bridge().post({"AdsManager", method, text});
        }
        runtime->runFrames(2);
    }

    // The folders are declared before the runtime so that they are destroyed after it. Swapping
    // the order would remove them while the runtime could still be using its files.
    TemporaryFolder data{"ads-data"};
    TemporaryFolder packaged{"ads-packaged"};
    std::unique_ptr<engine::Runtime> runtime;
    // Not owned: it points at the activity that the runtime creates, and is valid as long as that
    // runtime lives. Null when Setup::desktop is set.
    RecordingActivity* activity = nullptr;
    TorvinManager* hub = nullptr;
};

// ---- start-up and the update check ----

TEST(AdsStartTest, TheHubCreatesItOnItsChildNamedAdsManager) {
    AdsRun run({});
    ASSERT_NE(TorvinManager::adsManager(), nullptr);
    EXPECT_EQ(run.ads().object().name(), "AdsManager");
    EXPECT_EQ(run.ads().object().parent(), &run.hub->object());
}

// Start-up takes the stored version 5, asks the host, and then sends "initAds". The table varies
// the body and the status: equal and lower versions, bodies that do not parse and an error status
// must all leave both the current and the stored configuration at 5.
TEST(AdsStartTest, OnlyAStrictlyHigherVersionFromTheHostReplacesTheStoredOne) {
    const std::string stored = configOf(5).ToJson();
    const std::string six = configOf(6).ToJson();
    const struct {
        const char* what;
        std::string body;
        int status;
        int version;  // the version current afterwards
    } cases[] = {
        {"the same version", configOf(5).ToJson(), 200, 5},
        {"an older version", configOf(4).ToJson(), 200, 5},
        {"a newer version", six, 200, 6},
        {"an empty answer", "", 200, 5},
        {"not JSON", "<html>busy</html>", 200, 5},
        {"not an object", "[6]", 200, 5},
        {"a field of the wrong type", R"({"version":"6","adsDatas":[]})", 200, 5},
        {"a newer version with an error status", configOf(9).ToJson(), 500, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server;
        RequestJournal seen;
        server.routes().Get("/ads/update.php",
                            [&](const httplib::Request& request, httplib::Response& response) {
                                // The target includes the query, so one comparison against the
                                // journal checks the parameters, their order and their encoding,
                                // and also that a single request was made.
                                seen.add(request.target);
                                response.status = c.status;
                                response.set_content(c.body, "application/json");
                            });
        server.start();
        engine::ScopedLogCapture log;
        AdsRun run({.adsHost = server.url("/ads/update.php"), .stored = stored});
        // The answer comes over a real socket and takes an unknown number of frames. "initAds"
        // goes out after the check has ended, so its arrival is the signal that the configuration
        // is final.
        ASSERT_TRUE(runFramesUntil(*run.runtime, [&] { return run.calls("initAds") > 0; }));
        // Extra frames give a second request or a second "initAds" the chance to show up before
        // the counts are checked.
        run.runtime->runFrames(3);

        EXPECT_EQ(seen.entries(), std::vector<std::string>{
                                      "/ads/update.php?appid=game+1&platform=android&channel=web"});
        ASSERT_TRUE(run.ads().adsConfig);
        EXPECT_EQ(run.ads().adsConfig->version, c.version);
        // Version 6 is the one case that writes the preference. In the others the text put there
        // before the start must still be present, byte for byte.
        EXPECT_EQ(run.stored(), c.version == 6 ? six : stored) << "the body is stored unchanged";
        const auto initAds = run.activity->recordsOf("initAds");
        ASSERT_EQ(initAds.size(), 1u) << "once per start, after the check";
        EXPECT_EQ(std::get<std::string>(initAds[0].arguments.at(0)), run.ads().adsConfig->ToJson());
    }
}

// A refused connection must neither hold up the start nor change anything. With nothing stored,
// the settings' version 1 is used, and it is not written to the preference: that stays empty.
TEST(AdsStartTest, WithoutAnAnswerTheConfigurationStaysAndInitAdsStillGoesOut) {
    testing_support::RefusingPort refusing;
    engine::ScopedLogCapture log;
    AdsRun run({.adsHost = refusing.url("/ads/update.php")});
    ASSERT_TRUE(runFramesUntil(*run.runtime, [&] { return run.calls("initAds") > 0; }));
    run.runtime->runFrames(3);
    EXPECT_EQ(run.calls("initAds"), 1u);
    ASSERT_TRUE(run.ads().adsConfig);
    EXPECT_EQ(run.ads().adsConfig->version, 1) << "the settings asset's";
    EXPECT_EQ(run.stored(), "");
}

TEST(AdsStartTest, ACustomConfigurationMakesNoRequestAndSendsNoInitAds) {
    LoopbackServer server;
    RequestJournal seen;
    // The route matches any path and offers version 50, higher than the other sources. A request
    // made by mistake would thus appear in the journal and could also show up as a changed
    // version.
    server.routes().Get("/.*", [&](const httplib::Request& request, httplib::Response& response) {
        seen.add(request.target);
        response.set_content(configOf(50).ToJson(), "application/json");
    });
    server.start();
    engine::ScopedLogCapture log;
    AdsRun run({.adsHost = server.url("/ads/update.php"),
                .stored = configOf(5).ToJson(),
                .customFile = R"({"adsConfig": )" + configOf(9).ToJson() + "}"});
    // Waits for the configuration itself, since "initAds", the signal the other start-up tests
    // wait for, is not expected here.
    ASSERT_TRUE(runFramesUntil(*run.runtime, [&] { return run.ads().adsConfig.has_value(); }));
    run.runtime->runFrames(5);
    EXPECT_EQ(run.ads().adsConfig->version, 9);
    EXPECT_EQ(log.infos("custom adsconfig's version is 9"), 1);
    EXPECT_TRUE(seen.entries().empty());
    EXPECT_EQ(run.calls("initAds"), 0u);
}

// The stored text is valid JSON, but its version is a string. It must be refused as a whole, with
// one error naming the field, and start-up must carry on with the settings' version 1.
TEST(AdsStartTest, AStoredConfigurationThatNoLongerParsesGivesWayToTheSettings) {
    testing_support::RefusingPort refusing;
    engine::ScopedLogCapture log;
    AdsRun run({.adsHost = refusing.url("/ads/update.php"), .stored = R"({"version": "five"})"});
    ASSERT_TRUE(runFramesUntil(*run.runtime, [&] { return run.calls("initAds") > 0; }));
    ASSERT_TRUE(run.ads().adsConfig);
    EXPECT_EQ(run.ads().adsConfig->version, 1);
    EXPECT_EQ(log.errors("AdsManager: refused the preference PLAYER_PREF_ADS_CONFIG_KEY: "
                         "$.version: expected a whole number of 32 bits, found string"),
              1);
}

// ---- shows and completions ----

// A started run whose networks answer every readiness query with `ready`.
struct ShowRun : AdsRun {
    // The answers are set after start-up and before any test code, so a test's first readiness
    // query already sees them.
    explicit ShowRun(bool ready) : AdsRun({}) {
        runtime->runFrames(2);  // the start-up's check ends (there is no ads host)
        activity->answer("isInterstitialAdReady", ready);
        activity->answer("isRewardedVideoAdReady", ready);
        // Drops the records of start-up, "initAds" among them, so that the tests count from zero.
        // The answers set just above have to survive it: the tests with `ready` true depend on
        // them.
        activity->clear();
    }
    // A completion that journals its flags.
    AdsManager::Completion into(std::vector<bool>& results) {
        return [&results](bool result) { results.push_back(result); };
    }
};

TEST(AdsShowTest, AShowWithNothingReadyMakesNoCallNoEventAndNeverCompletes) {
    ShowRun run(false);
    std::vector<bool> video, interstitial;
    run.ads().ShowRewardedVideoAd(run.into(video), 0);
    run.ads().ShowInterstitialAd(run.into(interstitial), 0);
    EXPECT_EQ(run.calls("showRewardedVideoAd"), 0u);
    EXPECT_EQ(run.calls("showInterstitialAd"), 0u);
    EXPECT_TRUE(run.events("adsShow").empty());
    // The dismissals come without a show. If a refused show had kept its completion, it would run
    // here, so the empty vectors prove that it was dropped and not merely delayed.
    run.notify({{"OnRewardedVideoAdDismissed", ""}, {"OnInterstitialAdDismissed", ""}});
    EXPECT_TRUE(video.empty());
    EXPECT_TRUE(interstitial.empty());
}

// The manager holds one pending completion, and a new show overwrites it. Both shows reach the
// activity and both are reported as "adsShow", but the first caller hears nothing, not even false.
TEST(AdsShowTest, ASecondShowReplacesTheFirstCompletion) {
    ShowRun run(true);
    std::vector<bool> first, second;
    run.ads().ShowRewardedVideoAd(run.into(first), 0);
    run.ads().ShowRewardedVideoAd(run.into(second), 0);
    EXPECT_EQ(run.calls("showRewardedVideoAd"), 2u);
    // The two notifications have separate parts: the reward is noted when it arrives, and the
    // dismissal then runs the completion with it. A dismissal without the reward yields false, as
    // the next test shows.
    run.notify({{"OnRewardedVideoAdDidRewardUser", ""}, {"OnRewardedVideoAdDismissed", ""}});
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(run.events("adsShow"),
              (std::vector<std::string>(
                  2, R"({"eventData":[{"key":"adType","value":"RewardedVideo"}]})")));
}

TEST(AdsShowTest, NoAdsBlocksInterstitialsButNotVideos) {
    ShowRun run(true);
    // Time left on the hub's timer is enough to make noAds() true, even though the activity still
    // answers that an interstitial is ready.
    run.hub->noAdsTimer = 100.0f;
    EXPECT_TRUE(run.ads().noAds());
    EXPECT_FALSE(run.ads().IsInterstitialAdReady(0));
    std::vector<bool> interstitial, video;
    run.ads().ShowInterstitialAd(run.into(interstitial), 0);
    run.ads().ShowNativeAd(0);
    EXPECT_EQ(run.calls("showInterstitialAd"), 0u);
    EXPECT_EQ(run.calls("showNativeAd"), 0u);
    EXPECT_TRUE(run.ads().IsRewardedVideoAdReady(0));
    run.ads().ShowRewardedVideoAd(run.into(video), 0);
    const auto shows = run.activity->recordsOf("showRewardedVideoAd");
    ASSERT_EQ(shows.size(), 1u);
    // The show is sent with the key of the chosen network and the index that the caller passed.
    EXPECT_EQ(shows[0].arguments, (engine::NativeArguments{std::string("net"), 0}));
    // The pending completion is shared by both formats. The blocked interstitial never stored its
    // own, so this interstitial dismissal completes the waiting video, with false because no
    // reward was reported.
    run.notify({{"OnInterstitialAdDismissed", ""}});
    EXPECT_TRUE(interstitial.empty());
    EXPECT_EQ(video, std::vector<bool>{false}) << "dismissed without the reward";
}

// The first message that ends an ad runs the completion and clears it, so later ones find nothing
// to run. For a video the result is the reward, for an interstitial the click. A failure to
// present gives false even after a click, and a combined dismiss whose text does not parse leaves
// the completion waiting for the next message.
TEST(AdsShowTest, ACompletionRunsAtMostOncePerShow) {
    const struct {
        const char* what;
        bool video;
        std::vector<std::pair<const char*, const char*>> messages;
        std::vector<bool> results;
    } cases[] = {
        {"a video rewarded, then dismissed twice",
         true,
         {{"OnRewardedVideoAdDidRewardUser", ""},
          {"OnRewardedVideoAdDismissed", ""},
          {"OnRewardedVideoAdDismissed", ""}},
         {true}},
        {"the combined dismiss, then the video's own",
         true,
         {{"OnAdsDismissed", R"({"clicked":false,"rewarded":true})"},
          {"OnRewardedVideoAdDismissed", ""}},
         {true}},
        {"a text that is not a result is ignored",
         true,
         {{"OnAdsDismissed", "rewarded"}, {"OnRewardedVideoAdDismissed", ""}},
         {false}},
        {"an interstitial clicked, failed, then dismissed",
         false,
         {{"OnInterstitialAdClicked", ""},
          {"OnInterstitialDidFailToPresentScreen", "no fill"},
          {"OnInterstitialAdDismissed", ""}},
         {false}},
        {"an interstitial clicked and dismissed",
         false,
         {{"OnInterstitialAdClicked", ""}, {"OnInterstitialAdDismissed", ""}},
         {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRun run(true);
        engine::ScopedLogCapture log;
        std::vector<bool> results;
        if (c.video) {
            run.ads().ShowRewardedVideoAd(run.into(results), 0);
        } else {
            run.ads().ShowInterstitialAd(run.into(results), 0);
        }
        for (const auto& [method, text] : c.messages) {
            // Sent one by one, with frames in between, so that each message has taken effect
            // before the next arrives.
            run.notify({{method, text}});
        }
        EXPECT_EQ(results, c.results);
        // Shows that the completion was released as well as run, so a late dismissal cannot reach
        // it.
        EXPECT_FALSE(run.ads().hasPendingCallback());
    }
}

// The completion records how many "customEvent" calls had been made when it ran. The count of 1
// proves that the reward event went out first; had the completion come first it would read 0.
TEST(AdsShowTest, TheCombinedDismissReportsTheRewardBeforeCompleting) {
    ShowRun run(true);
    std::vector<std::string> order;
    run.ads().ShowRewardedVideoAd(
        [&](bool rewarded) {
            order.push_back(rewarded ? "paid" : "unpaid");
            order.push_back(std::to_string(run.calls("customEvent")));
        },
        0);
    // Removes the "adsShow" event that the show itself sent; otherwise the count inside the
    // completion would be 2.
    run.activity->clear();
    run.notify({{"OnAdsDismissed", R"({"clicked":true,"rewarded":true})"}});
    EXPECT_EQ(order, (std::vector<std::string>{"paid", "1"}));
    const auto events = run.activity->recordsOf("customEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].arguments,
              (engine::NativeArguments{
                  std::string("rewardedVideoResult"),
                  std::string(R"({"eventData":[{"key":"rewardedVideoResult","value":"true"}]})")}));
}

// ---- the rewarded-video controls ----

// The toasts raised while it lives.
class ToastJournal : public engine::Trackable {
public:
    // Subscribes with itself as owner and key, and the handler captures `this`, so the journal has
    // to stay at one address while it lives.
    ToastJournal() {
        torvin::manager::GameEvent::ToastPoped.subscribe(
            *this, this, [this](const std::string& text) { toasts.push_back(text); });
    }
    // Must happen before the run is torn down, since that expects no handlers to remain. A test
    // therefore declares its journal after its run, so that it is destroyed first.
    ~ToastJournal() override { torvin::manager::GameEvent::ToastPoped.unsubscribe(*this, this); }
    std::vector<std::string> toasts;
};

// Adds a "Button" object with a target and, on request, a substitute to a ShowRun. The base has
// already set the readiness answers, so the button meets them from its first frame.
struct ButtonRun : ShowRun {
    explicit ButtonRun(bool ready, bool invisibleWhenNoValid = true, bool withSubstitute = true)
        : ShowRun(ready) {
        engine::SceneObject& root = runtime->createBuildingObject("Button", nullptr);
        target = &runtime->createBuildingObject("Target", &root);
        // Left out, `substitute` stays null, and so does the button's `objectWhenNoValid`.
        if (withSubstitute) {
            substitute = &runtime->createBuildingObject("Substitute", &root);
        }
        button = &root.addComponent<torvin::bridge::RewardVideoButton>();
        // A value other than the 0 used elsewhere, so the test can see that the button passes its
        // own index on to the show.
        button->index = 2;
        button->flag = "skip";
        button->target = target;
        button->objectWhenNoValid = substitute;
        button->invisibleWhenNoValid = invisibleWhenNoValid;
        // The reward moves the hub one level on, through a bound call by name.
        button->onRewarded.push_back({&hub->object(), "ForwardLevel", {}});
        runtime->finishBuilding(root);
        runtime->runFrame();
    }
    torvin::bridge::RewardVideoButton* button = nullptr;
    engine::SceneObject* target = nullptr;
    engine::SceneObject* substitute = nullptr;
};

// One press has three outcomes. A rewarded video runs `onRewarded` and reports success, an early
// close gives a toast and reports failure, and with no video ready there is just a toast, with no
// show and no "rewardedVideo" event.
TEST(RewardVideoButtonTest, ThePressPaysOnlyAVideoWatchedToTheEnd) {
    const struct {
        const char* what;
        bool ready;
        bool rewarded;
        int levels;  // how far the reward moved the hub
        std::vector<std::string> toasts;
        std::vector<std::string> events;
    } cases[] = {
        {"watched",
         true,
         true,
         1,
         {},
         {R"({"eventData":[{"key":"flag","value":"skip"},{"key":"success","value":"true"}]})"}},
        {"closed early",
         true,
         false,
         0,
         {"LOCALIZATION_KEY_VIDEO_NOT_FINISH"},
         {R"({"eventData":[{"key":"flag","value":"skip"},{"key":"success","value":"false"}]})"}},
        {"no video", false, false, 0, {"LOCALIZATION_KEY_NO_VIDEO"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonRun run(c.ready);
        ToastJournal journal;
        // Kept so that the test measures how far the hub moved and does not depend on the level it
        // starts at.
        const int level = run.hub->level;
        run.button->ButtonClicked();
        if (c.rewarded) {
            run.notify({{"OnRewardedVideoAdDidRewardUser", ""}});
        }
        // The second dismissal must change nothing: a completion that ran twice would move the hub
        // two levels or repeat the toast and the event.
        run.notify({{"OnRewardedVideoAdDismissed", ""}, {"OnRewardedVideoAdDismissed", ""}});
        EXPECT_EQ(run.hub->level - level, c.levels);
        EXPECT_EQ(journal.toasts, c.toasts);
        EXPECT_EQ(run.events("rewardedVideo"), c.events);
        const auto shows = run.activity->recordsOf("showRewardedVideoAd");
        ASSERT_EQ(shows.size(), c.ready ? 1u : 0u);
        if (c.ready) {
            EXPECT_EQ(shows[0].arguments, (engine::NativeArguments{std::string("net"), 2}));
        }
    }
}

// With a video ready the target shows and the substitute is hidden. Without one,
// `invisibleWhenNoValid` takes precedence and hides both; if it is off, the substitute takes the
// target's place, and if there is none the target stays visible.
TEST(RewardVideoButtonTest, WithoutAVideoTheTargetAndItsSubstituteFollowTheFlag) {
    const struct {
        const char* what;
        bool ready;
        bool invisibleWhenNoValid;
        bool withSubstitute;
        bool targetShown;
        bool substituteShown;
    } cases[] = {
        {"ready", true, true, true, true, false},
        {"none, hide all", false, true, true, false, false},
        {"none, the substitute instead", false, false, true, false, true},
        {"none, no substitute: the target stays", false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonRun run(c.ready, c.invisibleWhenNoValid, c.withSubstitute);
        EXPECT_EQ(run.target->activeFlag(), c.targetShown);
        // The last case has no substitute, so there is nothing to check.
        if (run.substitute) {
            EXPECT_EQ(run.substitute->activeFlag(), c.substituteShown);
        }
    }
}

// 754.6 s is cut to 754, which is 12 * 60 + 34. 59.99 s must stay at 00:59: rounding to the
// nearest second would show a full minute too early.
TEST(NoAdsTimerTest, ReadsMinutesAndSecondsRoundedDown) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{754.6f, "12:34"}, {59.99f, "00:59"}, {60.0f, "01:00"}, {900.0f, "15:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NoAdsTimer::FormatTimer(c.seconds), c.text) << c.seconds;
    }
}

TEST(NoAdsTimerTest, ShowsWhileTimeIsLeftAndHidesAtZero) {
    AdsRun run({});
    engine::SceneObject& root = run.runtime->createBuildingObject("Timer", nullptr);
    auto& label =
        run.runtime->createBuildingObject("Text", &root).addComponent<engine::TextLabel>();
    auto& timer = root.addComponent<NoAdsTimer>();
    timer.timerText = &label;
    run.runtime->finishBuilding(root);
    run.runtime->runFrame();
    // The test assigns just the label, so a canvas group here was found or added by the timer
    // itself.
    ASSERT_NE(timer.canvasGroup.get(), nullptr);
    EXPECT_EQ(timer.canvasGroup->alpha(), 0.0f) << "no ad-free time";

    // Half a second above 61 leaves room for the 0.1 s that runs next: with 61.4 s left the text,
    // rounded down, is still 01:01.
    run.hub->noAdsTimer = 61.5f;
    run.runtime->runFor(0.1);
    EXPECT_EQ(timer.canvasGroup->alpha(), 1.0f);
    EXPECT_EQ(label.text(), "01:01");

    run.hub->noAdsTimer = 0.0f;
    run.runtime->runFor(0.1);
    EXPECT_EQ(timer.canvasGroup->alpha(), 0.0f);
}

// ---- the desktop host's simulated networks ----

TEST(DesktopAdsTest, TheEndingDecidesWhatEachShowCompletesWith) {
    using engine::DesktopAdEnding;
    // Nobody clicks in these runs, so the interstitial gives false even when the video is watched
    // to its end. An empty list differs from false: it means that the completion did not run at
    // all.
    const struct {
        const char* what;
        DesktopAdEnding ending;
        std::vector<bool> video;         // what the video's completion got
        std::vector<bool> interstitial;  // what the interstitial's completion got
    } cases[] = {
        {"watched to the end", DesktopAdEnding::Watched, {true}, {false}},
        {"closed early: nothing is paid", DesktopAdEnding::ClosedEarly, {false}, {false}},
        {"failing to show", DesktopAdEnding::FailedToShow, {false}, {false}},
        {"never ready: no show, no completion", DesktopAdEnding::NeverReady, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScopedLogCapture log;
        AdsRun run({.desktop = c.ending});
        engine::NativeBridge& bridge = run.runtime->system<engine::NativeBridge>();
        auto* host = dynamic_cast<engine::DesktopActivity*>(bridge.activity());
        ASSERT_NE(host, nullptr);
        run.runtime->runFrames(3);  // the start-up's check ends and "initAds" goes out
        // The network's key is present once the host has read the configuration sent with
        // "initAds", so a show before this point would have no network to go to.
        ASSERT_EQ(host->adNetworks().keys(), std::vector<std::string>{"net"});
        EXPECT_FALSE(run.ads().NoAdsEnabled()) << "the desktop host shows ads";

        std::vector<bool> video, interstitial;
        run.ads().ShowRewardedVideoAd([&](bool paid) { video.push_back(paid); }, 0);
        // Lets the video's completion arrive before the interstitial is shown. Without these
        // frames the second show would replace the completion still pending, and `video` would
        // stay empty.
        run.runtime->runFrames(2);
        run.ads().ShowInterstitialAd([&](bool clicked) { interstitial.push_back(clicked); }, 0);
        run.runtime->runFrames(2);
        EXPECT_EQ(video, c.video);
        EXPECT_EQ(interstitial, c.interstitial);

        // The banner's state changes at once, with no frame in between, and in all four endings,
        // even where videos and interstitials are never ready.
        run.ads().ShowBannerAd(0);
        EXPECT_TRUE(run.ads().IsBannerAdShown());
        run.ads().HideBannerAd();
        EXPECT_FALSE(run.ads().IsBannerAdShown());
    }
}

// With the game's settings (records/desktop_ads.json: a load of 1.5 s, a video of 6 s that
// may be closed after 2, an interstitial of 4) the ad is a card the player closes.
TEST(DesktopAdsTest, TheAdsLoadThenTheCardEndsAsThePlayerClosesIt) {
    // The times follow from the settings. 6.5 s is past the video's 6, so the reward is earned;
    // 3.0 s is past the 2 after which it may be closed but short of its end; 4.5 s is past the
    // interstitial's 4. The click decides the interstitial's result and leaves the video's alone.
    const struct {
        const char* what;
        bool video;
        double closeAt;  // seconds after the show
        bool click;      // the player taps the poster first
        std::vector<bool> completions;
    } cases[] = {
        {"a video closed once it has ended", true, 6.5, false, {true}},
        {"a video clicked and closed early", true, 3.0, true, {false}},
        {"an interstitial closed once it may be", false, 4.5, false, {false}},
        {"an interstitial clicked, then closed", false, 4.5, true, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdsRun run({.desktop = engine::DesktopAdEnding::Player, .desktopViews = true});
        auto* host = dynamic_cast<engine::DesktopActivity*>(
            run.runtime->system<engine::NativeBridge>().activity());
        run.runtime->runFrames(3);  // "initAds": the network starts loading
        ASSERT_EQ(host->adNetworks().keys(), std::vector<std::string>{"net"});
        EXPECT_FALSE(run.ads().IsRewardedVideoAdReady(0)) << "still loading";
        EXPECT_FALSE(run.ads().IsInterstitialAdReady(0)) << "still loading";
        // Just past the load time of 1.5 s; before it both readiness queries answer false.
        run.runtime->runFor(1.6);
        ASSERT_TRUE(run.ads().IsRewardedVideoAdReady(0));

        std::vector<bool> completions;
        const auto done = [&](bool result) { completions.push_back(result); };
        c.video ? run.ads().ShowRewardedVideoAd(done, 0) : run.ads().ShowInterstitialAd(done, 0);
        // Owned by the host and gone soon after a Close() that takes effect, so the pointer must
        // not be used after that.
        engine::DesktopAdCard* card = host->adNetworks().card();
        ASSERT_NE(card, nullptr);
        ASSERT_NE(run.runtime->survivorScene().find("DesktopAdCard/Veil"), nullptr)
            << "the card covers the window and is kept across loads";
        // One second is too early for both kinds, 2 s for the video and 4 s for the interstitial,
        // so the Close() below must be ignored and the card must stay open.
        run.runtime->runFor(1.0);
        EXPECT_FALSE(card->closable());
        card->Close();  // not yet: the close button is not there
        // One second has already passed, so this brings the total since the show to `closeAt`.
        run.runtime->runFor(c.closeAt - 1.0);
        EXPECT_TRUE(completions.empty()) << "nothing ends before the player closes the card";
        ASSERT_TRUE(card->closable());
        // Read before the card is closed, because the reward is decided by the time watched and
        // not by the closing. For an interstitial it must be false even when the click makes its
        // completion true.
        EXPECT_EQ(card->rewardEarned(), c.video && c.completions == std::vector<bool>{true});
        if (c.click) {
            card->Click();
            card->Click();  // one click a card
        }
        card->Close();
        // Frames for the host's notification to reach the manager and for the card's object to
        // leave the scene.
        run.runtime->runFrames(2);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(host->adNetworks().card(), nullptr);
        EXPECT_EQ(run.runtime->survivorScene().find("DesktopAdCard"), nullptr);
    }
}

// Unlike the video and the interstitial, these two have no completion and no closing by the
// player. They are kept in the survivor scene and go when the manager hides them.
TEST(DesktopAdsTest, TheBannerAndTheNativeAdShowUntilHidden) {
    AdsRun run({.desktop = engine::DesktopAdEnding::Player, .desktopViews = true});
    run.runtime->runFrames(3);
    run.runtime->runFor(1.6);
    engine::Scene& kept = run.runtime->survivorScene();
    run.ads().ShowBannerAd(0);
    run.ads().ShowNativeAd(0);
    run.ads().ShowNativeAd(0);  // the same placement again: still one card
    run.runtime->runFrame();
    EXPECT_TRUE(run.ads().IsBannerAdShown());
    EXPECT_NE(kept.find("DesktopBanner/Plate"), nullptr);
    int natives = 0;
    for (const auto& root : kept.roots()) {
        // Roots that are no longer alive are passed over, so a card already destroyed but still
        // listed would not count as a second one.
        natives += root->isAlive() && root->name() == "DesktopNativeAd" ? 1 : 0;
    }
    EXPECT_EQ(natives, 1);
    run.ads().HideBannerAd();
    run.ads().HideNativeAd(0);
    // The objects are looked up after a frame, which gives their removal time to take effect.
    run.runtime->runFrame();
    EXPECT_FALSE(run.ads().IsBannerAdShown());
    EXPECT_EQ(kept.find("DesktopBanner"), nullptr);
    EXPECT_EQ(kept.find("DesktopNativeAd"), nullptr);
}

// Four ways for the settings to fail: text that does not parse, a number out of range, a value of
// the wrong type, and a path that leads out of the content folder. One bad field is enough for the
// whole file to be set aside, and the run goes on with the built-in values.
TEST(DesktopAdsTest, BrokenSettingsAreReportedAndTheBuiltInOnesServe) {
    const char* cases[] = {
        "not json",
        R"({"record": "DesktopAdSettings", "fields": {"loadSeconds": -3}})",
        R"({"record": "DesktopAdSettings", "fields": {"loadSeconds": "soon"}})",
        R"({"record": "DesktopAdSettings", "fields": {"adCard": "../../etc/passwd"}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        engine::ScopedLogCapture log;
        // The ending is Player, which needs a card, but `desktopViews` is off, so the packaged
        // folder holds no template for one. That is why the show below ends in failure instead of
        // waiting for the player.
        AdsRun run({.desktop = engine::DesktopAdEnding::Player, .desktopSettings = text});
        run.runtime->runFrames(3);
        EXPECT_TRUE(log.sink().contains(
            "desktop host: records/desktop_ads.json did not load; the built-in ad settings serve"));
        EXPECT_TRUE(run.ads().IsRewardedVideoAdReady(0)) << "no load time: ready at once";
        std::vector<bool> completions;
        run.ads().ShowRewardedVideoAd([&](bool paid) { completions.push_back(paid); }, 0);
        run.runtime->runFrames(2);
        EXPECT_EQ(completions, std::vector<bool>{false}) << "no card to show: the video fails";
    }
}

// Calls a desktop host directly, with no hub or manager in between, so that it can be given
// arguments the manager would not send.
TEST(DesktopAdsTest, AConfigurationThatDoesNotParseKeepsTheNetworks) {
    auto runtime = testing_support::makeRuntime();
    engine::NativeBridge& bridge = runtime->system<engine::NativeBridge>();
    engine::DesktopActivity host(bridge);
    engine::ScopedLogCapture log;
    // A valid configuration first, so that there is a network which a bad refresh could wrongly
    // remove.
    host.call("initAds", {configOf(2).ToJson()});
    // An empty text, a text that is not JSON, a field of the wrong type and an array in place of
    // an object. Together with the number passed as the argument after the loop, that makes the
    // five errors expected below.
    for (const char* bad : {"", "not json", R"({"adsDatas": 3})", "[]"}) {
        host.call("refresh", {std::string(bad)});
    }
    host.call("refresh", {5});
    EXPECT_EQ(host.adNetworks().keys(), std::vector<std::string>{"net"});
    EXPECT_EQ(log.errors("desktop host: refresh was not given an ads configuration; the networks "
                         "stay"),
              5);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
