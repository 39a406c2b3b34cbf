// The custom settings file: what parses, what is ignored, what a read keeps, and that the
// record belongs to its runtime.
#include "framework/manager/custom_settings.h"
#include "engine/log/log.h"
#include "framework/utils/web_request.h"
#include "tests/content/content_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using torvin::manager::CustomSettings;

// These tests follow the settings from text to use. Parse turns a text into a record or a list of
// faults, OnSettingsRead stores a good record in the runtime, and ReadSettings fetches the
// packaged file and ends in the same place. Callers that need the result register with
// WhenReadEnded, which calls them at once if no read is under way. The record is kept per runtime,
// so each test makes its own.
const char* const kValid = R"({
  "adsConfig": {"version": 7, "adsDatas": [
    {"key": "net", "appid": "app-1", "bannerAds": {"weight": 3, "adsIds": ["b1", "b2"]},
     "rewardedVideoAds": {"weight": 1, "adsIds": []}}]},
  "somethingElse": {"any": ["thing"]}
})";

TEST(CustomSettingsParse, ReadsTheAdsConfigAndIgnoresOtherMembers) {
    struct Case {
        const char* what;
        const char* text;
        bool parses;
        bool hasAdsConfig;
        const char* fault;  // the first fault, when it does not parse
    };
    // A null adsConfig counts as absent while an empty object counts as present. The version
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold. Array positions in a
    // fault's path count from 0, so the number standing second in its list is reported at
    // adsIds[1].
    const Case cases[] = {
        {"a full file", kValid, true, true, ""},
        {"no adsConfig", R"({"comment": "nothing yet", "version": 3})", true, false, ""},
        {"an empty object", "{}", true, false, ""},
        {"a null adsConfig", R"({"adsConfig": null})", true, false, ""},
        {"an empty adsConfig", R"({"adsConfig": {}})", true, true, ""},
        {"malformed JSON", R"({"adsConfig": {"version": 1)", false, false,
         "settings.json: $: malformed JSON"},
        {"not an object", "[1, 2]", false, false,
         "settings.json: $: the custom settings are a JSON object"},
        {"a wrong type inside", R"({"adsConfig": {"version": "seven"}})", false, false,
         "settings.json: $.adsConfig.version: expected a whole number of 32 bits, found string"},
        {"an empty text", "", false, false, "settings.json: $: malformed JSON"},
        {"a member a newer server may add", R"({"adsConfig": {"version": 2, "region": "eu",
            "adsDatas": [{"key": "n", "splashAds": {"weight": 1, "adsIds": [], "cap": 3}}]}})",
         true, true, ""},
        {"a version beyond 32 bits", R"({"adsConfig": {"version": 4294967296}})", false, false,
         "settings.json: $.adsConfig.version: expected a whole number of 32 bits, found number"},
        {"an ad unit that is not text",
         R"({"adsConfig": {"adsDatas": [{"bannerAds": {"adsIds": ["a", 7]}}]}})", false, false,
         "settings.json: $.adsConfig.adsDatas[0].bannerAds.adsIds[1]: expected a string, found "
         "number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, since faults left from an earlier one would break the check
        // that a good text has none.
        engine::ContentFaults faults;
        const std::optional<CustomSettings> parsed =
            CustomSettings::Parse(c.text, "settings.json", faults);
        // The checks below look inside the parsed value, so a wrong outcome has to stop here.
        ASSERT_EQ(parsed.has_value(), c.parses);
        if (c.parses) {
            EXPECT_TRUE(faults.empty());
            EXPECT_EQ(parsed->adsConfig.has_value(), c.hasAdsConfig);
        } else {
            ASSERT_FALSE(faults.empty());
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the message begins with the expected text; more may follow it.
            EXPECT_EQ(faults.list().front().text().rfind(c.fault, 0), 0u)
                << faults.list().front().text();
        }
    }

    engine::ContentFaults faults;
    const auto full = CustomSettings::Parse(kValid, "settings.json", faults);
    // Both the record and its ads configuration are optional, and both are dereferenced below.
    ASSERT_TRUE(full && full->adsConfig);
    EXPECT_EQ(full->adsConfig->version, 7);
    ASSERT_EQ(full->adsConfig->adsDatas.size(), 1u);
    const auto& network = full->adsConfig->adsDatas[0];
    EXPECT_EQ(network.key, "net");
    EXPECT_EQ(network.appid, "app-1");
    EXPECT_EQ(network.bannerAds.weight, 3);
    EXPECT_EQ(network.bannerAds.adsIds, (std::vector<std::string>{"b1", "b2"}));
    EXPECT_TRUE(network.rewardedVideoAds.adsIds.empty());
    EXPECT_EQ(network.nativeAds.weight, 0) << "a kind left out has no units";
}

TEST(CustomSettingsRead, ASuccessfulReadReplacesTheRecordAndNothingElseTouchesIt) {
    auto runtime = testing_support::makeRuntime();
    engine::ScopedLogCapture log;
    EXPECT_EQ(CustomSettings::customSettings(*runtime), nullptr) << "none before any read";

    // No text at all and an empty text are different inputs, but both leave the record unset and
    // the log empty.
    CustomSettings::OnSettingsRead(*runtime, std::nullopt);   // a failed read
    CustomSettings::OnSettingsRead(*runtime, std::string());  // an empty file
    EXPECT_EQ(CustomSettings::customSettings(*runtime), nullptr);
    EXPECT_TRUE(log.sink().lines().empty()) << "no message for a missing or empty file";

    CustomSettings::OnSettingsRead(*runtime, std::string(kValid));
    // The text is logged once and unaltered, with the prefix directly in front of it.
    EXPECT_EQ(log.infos(std::string("downloadHandler.text is ") + kValid), 1);
    ASSERT_NE(CustomSettings::customSettings(*runtime), nullptr);
    EXPECT_EQ(CustomSettings::customSettings(*runtime)->adsConfig->version, 7);

    // This text breaks off after the colon. The fault is logged and the record with version 7
    // stays, so a bad file cannot wipe out good settings.
    CustomSettings::OnSettingsRead(*runtime, std::string(R"({"adsConfig": {"version": )"));
    EXPECT_TRUE(log.sink().contains("settings.json: $: malformed JSON"));
    ASSERT_NE(CustomSettings::customSettings(*runtime), nullptr) << "a broken file keeps it";
    EXPECT_EQ(CustomSettings::customSettings(*runtime)->adsConfig->version, 7);

    CustomSettings::OnSettingsRead(*runtime, std::string(R"({"adsConfig": {"version": 8}})"));
    EXPECT_EQ(CustomSettings::customSettings(*runtime)->adsConfig->version, 8);
    // An empty object is a good record without an ads configuration. A merge would have kept
    // version 8, so this shows that the old record goes as a whole.
    CustomSettings::OnSettingsRead(*runtime, std::string("{}"));
    EXPECT_FALSE(CustomSettings::customSettings(*runtime)->adsConfig) << "replaced whole";

    // The record is the runtime's: the next runtime starts without one.
    testing_support::tearDownAndExpectNoHandlers(runtime);
    // Made after the first runtime is gone; a record held in a global would still be found here.
    auto next = testing_support::makeRuntime();
    EXPECT_EQ(CustomSettings::customSettings(*next), nullptr);
}

TEST(CustomSettingsRead, WithNoReadUnderWayAWaitingCallerGoesOnAtOnce) {
    auto runtime = testing_support::makeRuntime();
    int calls = 0;
    EXPECT_FALSE(CustomSettings::IsReading(*runtime));
    // The callback runs inside this call, as the count is checked without a frame in between.
    CustomSettings::WhenReadEnded(*runtime, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

// The whole read as the hub runs it: a GET of the packaged file through the web request
// component, the record stored when the answer comes, and a waiting ads manager started
// only then, whatever the outcome.
TEST(CustomSettingsRead, APackagedFileIsReadThroughTheWebRequestBeforeTheWaitersGoOn) {
    struct Case {
        const char* what;
        const char* file;  // none: no settings.json packaged
        bool webRequest;
        int version;  // of the stored ads configuration; 0: no record
        bool endsAtOnce;
    };
    // A read ends at once when there is no file to ask for or no component to ask with. An empty
    // or broken file is still requested, so its waiters have to wait although no record comes of
    // it.
    const Case cases[] = {
        {"a packaged file", R"({"adsConfig": {"version": 4}})", true, 4, false},
        {"a broken file", R"({"adsConfig": )", true, 0, false},
        {"an empty file", "", true, 0, false},
        {"no file", nullptr, true, 0, true},
        {"no web request", R"({"adsConfig": {"version": 4}})", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content_test::TempContent content;
        // Tests the pointer, not the length: the empty text is written as an empty file, and only
        // the null row leaves the file out.
        if (c.file) {
            content.write("settings.json", c.file);
        }
        auto runtime = content.runtime();
        engine::ScopedLogCapture log;
        torvin::utils::WebRequest* web = nullptr;
        if (c.webRequest) {
            web = &runtime->createObject("Hub").addComponent<torvin::utils::WebRequest>();
        }
        CustomSettings::ReadSettings(*runtime, web);
        // The second call must not start a second round, which the single start counted below
        // confirms for the waiter.
        CustomSettings::ReadSettings(*runtime, web);  // a second ask while one is under way
        EXPECT_EQ(CustomSettings::IsReading(*runtime), !c.endsAtOnce);

        int started = 0;
        // Starts at -1 so that a callback that never ran differs from one that found no record,
        // which gives 0.
        int seenVersion = -1;
        // The callback refers to locals of this loop pass, so it has to run before the pass ends;
        // the frames below see to that.
        CustomSettings::WhenReadEnded(*runtime, [&] {
            ++started;
            const CustomSettings* settings = CustomSettings::customSettings(*runtime);
            seenVersion = settings && settings->adsConfig ? settings->adsConfig->version : 0;
        });
        // Before any frame has run, a waiter may have started only in the rows where no request
        // was made.
        EXPECT_EQ(started, c.endsAtOnce ? 1 : 0);
        runtime->runFrames(3);

        // Holds for broken and empty files as well: a failed read must release its waiters, or the
        // ads manager would not start.
        EXPECT_EQ(started, 1) << "the ads manager starts once, after the read";
        EXPECT_EQ(seenVersion, c.version);
        EXPECT_FALSE(CustomSettings::IsReading(*runtime));
        // The capture began before the read was asked for, so these rows show that a missing file
        // or component is passed over without a message.
        if (!c.file || !c.webRequest) {
            EXPECT_TRUE(log.sink().lines().empty()) << "nothing to say without a file";
        }
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

}  // namespace
