// The host's native activity as the framework reaches it: queries answer the host or their
// defaults, messages come back by name to the object "AdsManager" in a later frame, the desktop
// host keeps analytics as JSON lines, and the analytics manager's calls and event data.
#include "engine/content/registration.h"
#include "engine/platform/desktop_activity.h"
#include "engine/platform/recording_activity.h"
#include "framework/bridge/analytics_manager.h"
#include "framework/bridge/event_data.h"
#include "framework/utils/torvin_utils.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::NativeArguments;
using engine::RecordingActivity;

// Stands where the ads manager will: takes two of the activity's messages.
class AdsReceiver : public engine::Component {
public:
    // The frame count is part of each entry, so a test can check when a message was delivered as
    // well as that it came: text "x" taken in frame 3 is heard as "OnInterstitialAdDismissed x
    // @3".
    void OnInterstitialAdDismissed(const std::string& text) {
        heard.push_back("OnInterstitialAdDismissed " + text + " @" +
                        std::to_string(runtime().clock().frameCount()));
    }
    void OnAdsDismissed(const std::string& text) {
        heard.push_back("OnAdsDismissed " + text + " @" +
                        std::to_string(runtime().clock().frameCount()));
    }
    // Asks the activity for a message from inside a frame, as an ad shown from a button does.
    void onFrame() override {
        // Clearing the flag before posting makes one request post one message; left set, the
        // component would post again in every frame.
        if (postInFrame) {
            postInFrame = false;
            runtime().system<engine::NativeBridge>().post(
                {"AdsManager", "OnInterstitialAdDismissed", "from a frame"});
        }
    }
    std::vector<std::string> heard;
    bool postInFrame = false;
};

// Runs during static initialization, before any test. Messages name their method as text, and the
// component takes the names listed here; "OnSomethingElse" is not among them, which the test of
// dropped messages relies on.
const auto registered =
    engine::registerComponent<AdsReceiver>("NativeBridgeTestAdsReceiver")
        .operation("OnInterstitialAdDismissed", &AdsReceiver::OnInterstitialAdDismissed)
        .operation("OnAdsDismissed", &AdsReceiver::OnAdsDismissed);

// Builds a runtime from the common test options with a chosen maker for its native activity. An
// empty maker (nullptr) leaves the default desktop host in place, while a maker that returns
// nullptr gives a runtime with no host at all, so the two must not be swapped.
std::unique_ptr<engine::Runtime> runtimeWith(
    std::function<std::unique_ptr<engine::NativeActivity>(engine::NativeBridge&)> activity,
    const std::filesystem::path& data = {}) {
    engine::RuntimeOptions options = testing_support::testOptions();
    options.nativeActivity = std::move(activity);
    options.dataDirectory = data;
    return std::make_unique<engine::Runtime>(std::move(options));
}

TEST(NativeActivityTest, QueriesTakeTheirDefaultsWithoutAHostOrAnAnswer) {
    struct Case {
        const char* method;
        bool byDefault;
    };
    // Of the names tried here only isNoAdsEnabled defaults to true; a made-up name such as
    // noSuchQuery gets false instead of an error.
    const Case cases[] = {
        {"isNoAdsEnabled", true},         {"isBannerAdShown", false},
        {"isInterstitialAdReady", false}, {"isRewardedVideoAdReady", false},
        {"isPackageInstalled", false},    {"noSuchQuery", false},
    };
    auto without = runtimeWith([](engine::NativeBridge&) { return nullptr; });
    EXPECT_EQ(TorvinUtils::GetNativeActivity(*without), nullptr);
    TorvinUtils::CallNativeActivity(*without, "removeSlash");  // skipped, no failure

    // The recorder is handed over by reference and filled in when the activity is made, on the
    // bridge's first use. GetNativeActivity below is that use, so the pointer must not be read
    // before it.
    RecordingActivity* recorder = nullptr;
    auto recorded = runtimeWith(RecordingActivity::into(recorder));
    engine::NativeActivity* activity = TorvinUtils::GetNativeActivity(*recorded);
    ASSERT_NE(recorder, nullptr) << "made on the bridge's first use";
    ASSERT_EQ(activity, recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(TorvinUtils::AskNativeActivity(*without, c.method), c.byDefault);
        EXPECT_EQ(TorvinUtils::AskNativeActivity(*recorded, c.method, {std::string("admob"), 2}),
                  c.byDefault)
            << "a host without an answer";
        // The answer is the opposite of the default, so a default returned by mistake cannot pass:
        // isNoAdsEnabled defaults to true and is answered with false.
        recorder->answer(c.method, !c.byDefault);
        EXPECT_EQ(TorvinUtils::AskNativeActivity(*recorded, c.method), !c.byDefault)
            << "the host's answer wins";
    }
    // The recorder holds the two questions the loop put to it, first with arguments and then
    // without. The last field is true for these queries, where the plain calls in the analytics
    // test below have false.
    EXPECT_EQ(
        recorder->recordsOf("isBannerAdShown"),
        (std::vector<RecordingActivity::Record>{
            {"isBannerAdShown", {std::string("admob"), 2}, true}, {"isBannerAdShown", {}, true}}));
}

TEST(NativeActivityTest, MessagesReachTheAdsManagerObjectByNameInALaterFrame) {
    RecordingActivity* recorder = nullptr;
    auto runtime = runtimeWith(RecordingActivity::into(recorder));
    engine::SceneObject& hub = runtime->createObject("TorvinManager");
    // The receiver is a child of another object, so the lookup by name has to reach below the top
    // level of the scene.
    auto& receiver = runtime->createObject("AdsManager", &hub).addComponent<AdsReceiver>();
    // Running one frame first puts the next message between frames 1 and 2, which fixes the "@2"
    // expected for it.
    runtime->runFrame();  // frame 1
    engine::NativeBridge& bridge = runtime->system<engine::NativeBridge>();
    ASSERT_EQ(&recorder->bridge(), &bridge);

    bridge.post({"AdsManager", "OnAdsDismissed", R"({"clicked":false,"rewarded":true})"});
    EXPECT_TRUE(receiver.heard.empty()) << "never inside the call that posted it";
    // Makes the receiver's onFrame post a second message during frame 2. A message posted inside a
    // frame must wait for the next one, so it is still pending afterwards and is heard with "@3".
    receiver.postInFrame = true;
    runtime->runFrame();  // frame 2: the message from between frames; the frame posts one more
    EXPECT_EQ(receiver.heard,
              std::vector<std::string>{R"(OnAdsDismissed {"clicked":false,"rewarded":true} @2)"});
    EXPECT_EQ(bridge.pendingMessages(), 1u) << "posted in frame 2, waits for frame 3";
    runtime->runFrame();
    EXPECT_EQ(receiver.heard.back(), "OnInterstitialAdDismissed from a frame @3");
    EXPECT_EQ(bridge.pendingMessages(), 0u);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(NativeActivityTest, AMessageWithNowhereToGoIsDroppedAndNamed) {
    struct Case {
        const char* receiver;
        const char* method;
        const char* error;
    };
    // Two ways for a message to miss: no active object has the name, or the object is found but
    // nothing on it has the operation. Each has its own error text.
    const Case cases[] = {
        {"Nobody", "OnAdsDismissed",
         R"(native message OnAdsDismissed("{}") dropped: no active object is named "Nobody")"},
        {"AdsManager", "OnSomethingElse",
         R"(native message OnSomethingElse("{}") dropped: nothing on "AdsManager" takes it)"},
    };
    for (const Case& c : cases) {
        auto runtime = runtimeWith(nullptr);
        runtime->createObject("AdsManager").addComponent<AdsReceiver>();
        // The capture starts once the scene stands, so it counts what the post and the frame
        // report.
        engine::ScopedLogCapture log;
        runtime->system<engine::NativeBridge>().post({c.receiver, c.method, "{}"});
        runtime->runFrame();
        EXPECT_EQ(log.errors(c.error), 1);
    }
}

TEST(DesktopHostTest, KeepsAnalyticsAsJsonLinesAndKnowsNoPackages) {
    testing_support::TemporaryFolder data("desktop-host");
    auto runtime = runtimeWith(nullptr, data.path());
    engine::NativeActivity* host = TorvinUtils::GetNativeActivity(*runtime);
    ASSERT_NE(dynamic_cast<engine::DesktopActivity*>(host), nullptr) << "the default activity";
    auto& analytics =
        runtime->createObject("Hub").addComponent<torvin::analytics::AnalyticsManager>();
    analytics.MissionBegin("level-0-0");
    analytics.MissionFail("level-0-0", "");
    // The byte \xff cannot occur in UTF-8. The space after it also ends the hex escape; a digit or
    // a letter from a to f there would be read as part of it.
    analytics.CustomEvent("bytes", {{"raw", "\xff ok"}});
    host->call("showBannerAd", {std::string("admob"), 1});  // logged, not analytics
    EXPECT_FALSE(TorvinUtils::AskNativeActivity(*runtime, "isPackageInstalled",
                                                {std::string("com.example.other")}));
    EXPECT_TRUE(TorvinUtils::AskNativeActivity(*runtime, "isNoAdsEnabled")) << "the default";

    // The file is read while the runtime is still alive, so the host must have written its lines
    // out by now and not only when it is destroyed.
    std::ifstream file(data / engine::DesktopActivity::kAnalyticsFile);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    // Four calls went to the host, three of them analytics, so a count of three shows that
    // showBannerAd left no line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["method"], "missionBegin");
    EXPECT_EQ(lines[0]["arguments"], nlohmann::json::array({"level-0-0"}));
    EXPECT_EQ(lines[1]["arguments"], nlohmann::json::array({"level-0-0", ""}));
    // The event data travels as one string that itself holds JSON, so after the line is parsed it
    // is still text and is compared as text.
    EXPECT_EQ(lines[2]["arguments"][1],
              "{\"eventData\":[{\"key\":\"raw\",\"value\":\"\xef\xbf\xbd ok\"}]}")
        << "bytes that are not UTF-8 become U+FFFD";
    EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(AnalyticsTest, EventDataKeepsTheOrderThePairsWereAdded) {
    struct Case {
        torvin::analytics::EventMap map;
        const char* json;
    };
    // A repeated key keeps its first place and takes the last value: flag=a, success=true, flag=b
    // gives flag=b and then success=true. An empty map still gives the eventData array, with
    // nothing in it, and quotes inside a value are escaped.
    const Case cases[] = {
        {{{"type", "view"}, {"name", "Other Game"}},
         R"({"eventData":[{"key":"type","value":"view"},{"key":"name","value":"Other Game"}]})"},
        {{{"adType", "Banner"}}, R"({"eventData":[{"key":"adType","value":"Banner"}]})"},
        {{{"flag", "a"}, {"success", "true"}, {"flag", "b"}},
         R"({"eventData":[{"key":"flag","value":"b"},{"key":"success","value":"true"}]})"},
        {{}, R"({"eventData":[]})"},
        {{{"quote", "say \"hi\""}}, R"({"eventData":[{"key":"quote","value":"say \"hi\""}]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(torvin::analytics::EventData::FromMap(c.map).ToJson(), c.json);
    }
}

TEST(AnalyticsTest, EachCallGoesToTheHostByName) {
    RecordingActivity* recorder = nullptr;
    auto runtime = runtimeWith(RecordingActivity::into(recorder));
    auto& analytics =
        runtime->createObject("Hub").addComponent<torvin::analytics::AnalyticsManager>();
    analytics.MissionBegin("level-0-1");
    analytics.MissionComplete("level-0-1");
    analytics.MissionFail("level-0-2", "hostage");
    analytics.CustomEvent("adsShow", {{"adType", "Interstitial"}});
    // The whole list is compared in order, so an extra or missing call fails too. The pairs of the
    // custom event reach the host already turned into one JSON string.
    const std::vector<RecordingActivity::Record> expected = {
        {"missionBegin", {std::string("level-0-1")}, false},
        {"missionComplete", {std::string("level-0-1")}, false},
        {"missionFail", {std::string("level-0-2"), std::string("hostage")}, false},
        {"customEvent",
         {std::string("adsShow"),
          std::string(R"({"eventData":[{"key":"adType","value":"Interstitial"}]})")},
         false},
    };
    EXPECT_EQ(recorder->records(), expected);

    auto without = runtimeWith([](engine::NativeBridge&) { return nullptr; });
    without->createObject("Hub").addComponent<torvin::analytics::AnalyticsManager>().MissionBegin(
        "level-0-0");  // dropped silently
}

}  // namespace
