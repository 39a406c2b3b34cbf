// Cross-promotion: the picture names and the entry's JSON, the manager's start-up, pictures,
// language rules, view and follow against a recording host and a loopback server, the
// widgets, and the loading screen's cover.
#include "framework/spread/spread_manager.h"

#include "engine/content/asset_cache.h"
#include "engine/content/placed_template.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/files.h"
#include "engine/platform/native_activity.h"
#include "engine/platform/preferences.h"
#include "engine/platform/recording_activity.h"
#include "engine/ui/button.h"
#include "engine/ui/group_control.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "framework/loading/loading_controller.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/torvin_manager.h"
#include "framework/spread/spread_controller.h"
#include "framework/spread/spread_icon_button.h"
#include "framework/spread/spread_pictures.h"
#include "framework/spread/spread_view_controller.h"
#include "framework/spread/spread_widget_parts.h"
#include "tests/support/loopback_server.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::RecordingActivity;
using testing_support::LoopbackServer;
using testing_support::RequestJournal;
using testing_support::runFramesUntil;
using testing_support::TemporaryFolder;
using torvin::localization::Language;
using torvin::localization::LocalizationManager;
using torvin::manager::GameSettings;
using torvin::manager::SwitcherType;
using torvin::manager::TorvinManager;
using torvin::spread::CacheFileName;
using torvin::spread::SpreadConfig;
using torvin::spread::SpreadManager;

bool isDerivedName(const std::string& name) {
    // The length is tested first, so the iterator four places in stays inside the text. Capital
    // hex digits do not count: a derived name is written in lower case.
    return name.size() == 4 + 64 && name.rfind("url-", 0) == 0 &&
           std::all_of(name.begin() + 4, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// ---- picture names ----

TEST(SpreadPictureNames, AWebAddressIsCachedUnderItsLastSegmentOnlyWhenThatIsAPlainName) {
    // The last segment is kept only when it is an ordinary file name. A leading dot, a backslash,
    // a question mark, a percent sign or a byte outside ASCII leads to a derived name, as does an
    // address that ends in a slash.
    const struct {
        const char* value;
        const char* name;  // nullptr: a name derived from the whole value
    } cases[] = {
        {"http://host/pictures/icon.png", "icon.png"},
        {"https://host/a/b/cover_zh-2.jpg", "cover_zh-2.jpg"},
        {"http://host/pictures/", nullptr},  // ends in "/": the whole value would be a path
        {"http://host/pictures/..", nullptr},
        {"http://host/pictures/.", nullptr},
        {"http://host/pictures/.prefs", nullptr},
        {"http://host/a\\..\\..\\prefs.json", nullptr},
        {"http://host/icon.png?v=2", nullptr},
        {"http://host/%2e%2e%2fprefs.json", nullptr},
        {"http://host/ic\xe5\x9b\xbe.png", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string name = CacheFileName(c.value);
        if (c.name) {
            EXPECT_EQ(name, c.name);
        } else {
            EXPECT_TRUE(isDerivedName(name)) << name;
        }
    }
    EXPECT_EQ(CacheFileName(""), "") << "no value, no name";
    // The derived name must depend on the value alone; otherwise a later start would not find the
    // picture it cached and would fetch it again.
    EXPECT_EQ(CacheFileName("http://host/a/"), CacheFileName("http://host/a/")) << "stable";
    EXPECT_NE(CacheFileName("http://host/a/"), CacheFileName("http://host/b/"));
    // The longest last segment that is kept has 128 characters; one more and the name is derived.
    EXPECT_EQ(CacheFileName("http://host/" + std::string(128, 'a')), std::string(128, 'a'));
    EXPECT_TRUE(isDerivedName(CacheFileName("http://host/" + std::string(129, 'a'))));
}

TEST(SpreadPictureNames, BuiltInNamesAreLookedUpOnlyAmongThePackagedPromotionPictures) {
    // A name without an extension gets ".png", one that has an extension keeps it. Names that
    // begin with a dot and the empty name have no path, so they cannot lead out of the promotion
    // folder.
    const struct {
        const char* name;
        std::optional<std::string> path;
    } cases[] = {
        {"spread_icon", "pictures/spread/spread_icon.png"},
        {"cover.jpg", "pictures/spread/cover.jpg"},
        {"cover.png", "pictures/spread/cover.png"},
        {"..", std::nullopt},
        {".hidden", std::nullopt},
        {"..\\records\\game_settings", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(torvin::spread::BuiltInPicturePath(c.name), c.path);
    }
    EXPECT_TRUE(torvin::spread::IsBuiltInPicture("spread_icon"));
    EXPECT_FALSE(torvin::spread::IsBuiltInPicture("/etc/passwd"));
}

// ---- the entry's JSON ----

TEST(SpreadConfigJson, AnEntryReadsWholeOrNotAtAll) {
    // Members that are left out or unknown are accepted, so older and newer entries both read. One
    // member of the wrong type refuses the entry as a whole. The step has to be a whole number of
    // 32 bits, and 4294967296 is 2 to the power of 32.
    const struct {
        const char* what;
        const char* text;
        bool reads;
    } cases[] = {
        {"every field",
         R"({"zhName":"中","enName":"E","appId":"a","iconUrl":"i",)"
         R"("converZhUrl":"z","converEnUrl":"e","marketUrl":"m",)"
         R"("marketWebUrl":"w","step":3})",
         true},
        {"members left out and unknown ones", R"({"enName":"E","newer":[1,2]})", true},
        {"null", "null", false},
        {"not an object", R"(["E"])", false},
        {"not JSON", "<html>busy</html>", false},
        {"empty", "", false},
        {"a text of the wrong type", R"({"enName":5})", false},
        {"a step as text", R"({"step":"2"})", false},
        {"a step beyond 32 bits", R"({"step":4294967296})", false},
        {"a fractional step", R"({"step":1.5})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, since faults left from an earlier one would make a good entry
        // look refused.
        engine::ContentFaults faults;
        const std::optional<SpreadConfig> entry = SpreadConfig::FromJson(c.text, "answer", faults);
        EXPECT_EQ(entry.has_value(), c.reads);
        EXPECT_EQ(faults.empty(), c.reads) << "a refusal says why";
    }
    // The first two texts of the table are read again for their values, so these checks depend on
    // the order of the cases.
    engine::ContentFaults faults;
    const auto entry = SpreadConfig::FromJson(cases[0].text, "answer", faults);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->zhName, "中");
    EXPECT_EQ(entry->marketWebUrl, "w");
    EXPECT_EQ(entry->step, 3);
    const auto partial = SpreadConfig::FromJson(cases[1].text, "answer", faults);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->enName, "E");
    // A step that is left out reads as 0, which the follow tests show to mean that no next entry
    // is asked for.
    EXPECT_EQ(partial->step, 0);
}

TEST(SpreadConfigJson, ThePackagedAndTheStandInEntriesShowWithPackagedPicturesOnly) {
    auto runtime = testing_support::makeRuntime();
    const std::filesystem::path content = runtime->options().contentDirectory;
    const std::filesystem::path files[] = {
        content / "records/spread_config.json",
        content.parent_path() / "tools/stand_in/spread_update.json",
    };
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        // A file that cannot be read becomes an empty text, which is refused as an entry, so the
        // check below fails for it too.
        const std::string text = engine::readWholeFile(file, engine::kContentJsonLimit).valueOr("");
        // The packaged entry is a record file: its entry is the "fields" member.
        const std::size_t fields = text.find("\"fields\"");
        // Cuts from the first brace after "fields" up to, but not including, the last brace of the
        // file, which closes the record itself. From {"fields": {"step":1}} that leaves
        // {"step":1}. It works as long as "fields" is the record's last member.
        const std::string entryText =
            fields == std::string::npos
                ? text
                : text.substr(text.find('{', fields), text.rfind('}') - text.find('{', fields));
        engine::ContentFaults faults;
        const auto entry = SpreadConfig::FromJson(entryText, file.string(), faults);
        // The fault's text is built only when the check fails, and a refused entry has at least
        // one fault, so taking the first one is allowed.
        ASSERT_TRUE(entry) << faults.list().front().text();
        for (const std::string& picture :
             {entry->iconUrl, entry->converZhUrl, entry->converEnUrl}) {
            // A web address has no packaged path, so an entry that needs a download is caught
            // here; the file itself is looked for next.
            const auto path = torvin::spread::BuiltInPicturePath(picture);
            ASSERT_TRUE(path) << picture;
            EXPECT_TRUE(std::filesystem::is_regular_file(content / *path)) << *path;
        }
        EXPECT_TRUE(engine::AddressOpener::check(entry->marketWebUrl));
    }
}

// ---- one run of the hub with its cross-promotion manager ----

SpreadConfig entryOf(std::string name, std::string icon, std::string zhCover, std::string enCover,
                     int step) {
    SpreadConfig entry;
    // The two names differ by the leading character, so a test can read from a name which language
    // was used. The page addresses contain the plain name, which tells in the same way whose page
    // was opened.
    entry.zhName = "中" + name;
    entry.enName = name;
    entry.iconUrl = std::move(icon);
    entry.converZhUrl = std::move(zhCover);
    entry.converEnUrl = std::move(enCover);
    entry.marketUrl = "market://details?id=" + name;
    entry.marketWebUrl = "https://example.test/" + name;
    entry.step = step;
    return entry;
}

// A runtime with a recording activity, a data folder and the real content, the hub (with the
// SPREAD switch on) and, unless asked otherwise, a localisation manager below it; started by
// two frames.
struct SpreadRun {
    struct Setup {
        std::optional<SpreadConfig> entry;  // the settings' spreadConfig
        std::string zhHost = "http://127.0.0.1:9/zh/spread/update.php";
        std::string enHost = "http://127.0.0.1:9/en/spread/update.php";
        bool localization = true;
        Language language = Language::ENGLISH;
        engine::SystemLanguage system = engine::SystemLanguage::English;
        // What the recording activity answers when the manager asks whether the market app is
        // installed.
        bool marketInstalled = false;
        std::optional<std::string> stored;  // PREF_KEY_SPREAD_CONFIG before the start
        bool spread = true;                 // the SPREAD switch
        std::filesystem::path data;         // the data folder; empty: one of the run's own
        bool mainSceneIcon = false;         // the main scene holds a promotion icon
    };

    // `own` is declared before `dataPath`, so its folder exists when the path is taken from it. A
    // test that passes its own folder can run twice on the same data.
    explicit SpreadRun(Setup setup) : dataPath(setup.data.empty() ? own.path() : setup.data) {
        engine::RuntimeOptions options = testing_support::testOptions();
        options.dataDirectory = dataPath;
        options.nativeActivity = RecordingActivity::into(activity);
        options.systemLanguage = setup.system;
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        // Addresses are written down instead of being opened. The function holds `this`, so a
        // SpreadRun has to stay where it was made.
        runtime->system<engine::AddressOpener>().setLauncher(
            [this](const std::string& address) { opened.push_back(address); });
        runtime->system<engine::NativeBridge>();  // makes the recording activity
        // The manager asks once while it starts, so the answer has to be in place before the hub
        // is built. The same holds for the stored entry below.
        activity->answer("isPackageInstalled", setup.marketInstalled);
        if (setup.stored) {
            runtime->system<engine::Preferences>().setString(SpreadManager::PREF_KEY_SPREAD_CONFIG,
                                                             *setup.stored);
        }
        // The main scene the hub loads in its first frame: with an icon when asked for, made
        // before the manager's own first activation has come.
        runtime->scenes().add("Main", [this, icon = setup.mainSceneIcon](engine::Scene& scene) {
            if (icon) {
                auto& placed = scene.createObject("Icon").addComponent<engine::PlacedTemplate>();
                placed.m_template =
                    load<engine::Template>("templates/framework/spread_icon_button.json");
            }
            return true;
        });
        auto settings = std::make_shared<GameSettings>();
        settings->mainSceneName = "Main";
        settings->switchers = {{SwitcherType::SPREAD, setup.spread}};
        settings->spreadHostZhUrl = setup.zhHost;
        settings->spreadHostEnUrl = setup.enHost;
        auto market = std::make_shared<torvin::spread::MarketInfo>();
        // The space is there on purpose: the follow test checks that it reaches the server as a
        // plus sign in the query.
        market->marketId = "stravo app";
        market->marketPackage = "com.market";
        settings->marketInfo = market;
        if (setup.entry) {
            settings->spreadConfig = std::make_shared<SpreadConfig>(*setup.entry);
        }
        settings->spreadViewScreenTemplate =
            load<engine::Template>("templates/framework/spread_view_screen.json");
        // The hub, its canvas and the localisation manager are put together as a building object,
        // and finishBuilding comes only after the settings, the canvas and the language are set,
        // so none of them starts half filled in.
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = settings;
        engine::SceneObject& canvas = runtime->createBuildingObject("UICanvas", &root);
        canvas.addComponent<engine::LayoutRect>();
        hub->UICanvas = &canvas;
        if (setup.localization) {
            runtime->createBuildingObject("Localization", &root)
                .addComponent<LocalizationManager>()
                .defaultyLanguage = setup.language;
        }
        runtime->finishBuilding(root);
        runtime->runFrames(2);
    }
    ~SpreadRun() { testing_support::tearDownAndExpectNoHandlers(runtime); }

    template <class A>
    std::shared_ptr<const A> load(std::string_view path) const {
        return runtime->system<engine::AssetCache>().load<A>(path);
    }
    // Only for runs with the SPREAD switch on; with it off there is no manager and this would go
    // through a null pointer.
    SpreadManager& manager() const { return *TorvinManager::spreadManager(); }
    std::filesystem::path cache() const { return dataPath / "spread"; }
    // The data JSON of every "spread" event, in order.
    std::vector<std::string> spreadEvents() const {
        std::vector<std::string> found;
        for (const auto& record : activity->recordsOf("customEvent")) {
            // A custom event carries its name as the first argument and its data as the second;
            // events of other names are passed over.
            if (std::get<std::string>(record.arguments.at(0)) == "spread") {
                found.push_back(std::get<std::string>(record.arguments.at(1)));
            }
        }
        return found;
    }
    // The full-screen views on show.
    std::vector<torvin::spread::SpreadViewController*> views() const {
        std::vector<torvin::spread::SpreadViewController*> found;
        for (const auto& child : hub->UICanvas->children()) {
            // Looks through the whole tree of each canvas child and takes at most one view from
            // it, so two opened views show up as two entries.
            if (auto* view = child->componentInChildren<torvin::spread::SpreadViewController>()) {
                found.push_back(view);
            }
        }
        return found;
    }
    // A copy of a promotion widget's template under the interface root.
    engine::SceneObject& place(std::string_view path) const {
        return *load<engine::Template>(path)->makeCopy(*runtime, hub->UICanvas.get());
    }
    // Frames until no transfer is under way.
    void settle() const {
        // Waits for the transfers to end, then gives the runtime two more frames before the
        // results are checked. A request held at a closed gate keeps this waiting, so the gate has
        // to be opened first.
        ASSERT_TRUE(runFramesUntil(
            *runtime, [&] { return runtime->system<engine::WebService>().underWayCount() == 0; }));
        runtime->runFrames(2);
    }

    // The members go in reverse order: the runtime is destroyed before this folder, so nothing of
    // it is still using the folder when it goes.
    TemporaryFolder own{"spread-data"};
    std::filesystem::path dataPath;
    std::unique_ptr<engine::Runtime> runtime;
    RecordingActivity* activity = nullptr;
    TorvinManager* hub = nullptr;
    std::vector<std::string> opened;
    // The main scene's icon, when it has one.
    torvin::spread::SpreadIconButton* mainSceneIcon() const {
        return runtime->findFirst<torvin::spread::SpreadIconButton>();
    }
};

std::string eventJson(const char* type, const std::string& name) {
    // The name is put in as it stands, without escaping, so it must not hold quotes or
    // backslashes. The text is compared exactly, including the order of the two members.
    return R"({"eventData":[{"key":"type","value":")" + std::string(type) +
           R"("},{"key":"name","value":")" + name + R"("}]})";
}

// A loopback server that journals every request and answers by path from a table; paths
// named in `gated` wait at a gate of that name.
struct PromotionServer {
    struct Answer {
        int status = 200;
        std::string body;
        bool gated = false;
    };
    explicit PromotionServer(std::map<std::string, Answer> table) : answers(std::move(table)) {
        // One route takes all paths and the table decides, so a request nobody expected is
        // journaled as well and answered with 404.
        server.routes().Get(
            ".*", [this](const httplib::Request& request, httplib::Response& response) {
                // The journal gets the target with its query, while the table is searched by path
                // alone. It is written before any gate, so a held request already counts as seen.
                seen.add(request.target);
                const auto found = answers.find(request.path);
                if (found == answers.end()) {
                    response.status = 404;
                    return;
                }
                if (found->second.gated) {
                    server.waitAtGate(request.path);
                }
                response.status = found->second.status;
                response.set_content(found->second.body, "application/octet-stream");
            });
        server.start();
    }
    std::string url(std::string_view path) const { return server.url(path); }

    // Searched anew for each request, so a test may fill in a body after construction, when it
    // needs the server's own address for it.
    std::map<std::string, Answer> answers;
    LoopbackServer server;
    RequestJournal seen;
};

// The packaged icon's bytes, to serve as a download.
std::string iconBytes() {
    // This runtime is made only to learn where the content lies; it is gone again when the bytes
    // are returned.
    auto probe = testing_support::makeRuntime();
    return engine::readWholeFile(
               probe->options().contentDirectory / "pictures/spread/spread_icon.png",
               engine::kPictureLimit)
        .valueOr("");
}

// ---- start-up ----

TEST(SpreadStartTest, TheHubMakesItOnItsObjectOnlyWithTheSwitchOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        SpreadRun run({.spread = on});
        ASSERT_EQ(TorvinManager::spreadManager() != nullptr, on);
        if (on) {
            // The manager is a component on the hub's own object, not on an object of its own.
            EXPECT_EQ(&run.manager().object(), &run.hub->object());
        }
    }
}

TEST(SpreadStartTest, AnIconOfTheSceneTheHubLoadsFirstShowsTheEntry) {
    // The icon is part of the main scene and asks for its picture early, so it must still get the
    // entry's picture once the manager is ready.
    SpreadRun run({.entry = entryOf("First", "spread_icon", "", "", 0), .mainSceneIcon = true});
    ASSERT_NE(run.mainSceneIcon(), nullptr);
    const auto& picture = run.mainSceneIcon()->spreadIcon->picture();
    ASSERT_TRUE(picture) << "the icon asked before the manager's first activation";
    EXPECT_EQ(picture->width, 192);
}

TEST(SpreadStartTest, TheEntryIsTheStoredOneElseTheSettingsOneAndTheMarketIsAskedOnce) {
    const SpreadConfig settings = entryOf("Settings", "spread_icon", "a", "b", 1);
    const struct {
        const char* what;
        std::optional<std::string> stored;
        bool installed;
        std::string current;  // the English name of the current entry
    } cases[] = {
        {"nothing stored: the settings' entry", std::nullopt, false, "Settings"},
        {"a stored entry wins", R"({"enName":"Stored","iconUrl":"spread_icon"})", true, "Stored"},
        {"a stored text that no longer reads gives way", R"({"enName":7})", false, "Settings"},
    };
    // The stored text comes first, but only if it reads as an entry. In the third case the name is
    // a number, so the text is refused and the settings' entry is used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScopedLogCapture log;
        SpreadRun run({.entry = settings, .marketInstalled = c.installed, .stored = c.stored});
        ASSERT_TRUE(run.manager().spreadConfig);
        EXPECT_EQ(run.manager().spreadConfig->enName, c.current);
        EXPECT_EQ(run.manager().isMarketInstalled, c.installed);
        EXPECT_EQ(run.manager().marketInfo.marketId, "stravo app");
        const auto asked = run.activity->recordsOf("isPackageInstalled");
        // The hub has run two frames by now; a manager that asked again in each frame would leave
        // more than one record.
        ASSERT_EQ(asked.size(), 1u) << "asked once";
        EXPECT_EQ(std::get<std::string>(asked[0].arguments.at(0)), "com.market");
    }
}

// ---- pictures ----

TEST(SpreadPicturesTest, ABuiltInIconDownloadsNoneOfTheThreePicturesAndShowsThePackagedOne) {
    // The server has no answers but keeps its journal, so any attempt to fetch a cover would be
    // seen. The covers are web addresses here; it is the built-in icon that stops all three
    // downloads.
    PromotionServer server({});
    SpreadRun run({.entry = entryOf("Built", "spread_icon", server.url("/p/zh.png"),
                                    server.url("/p/en.png"), 0)});
    run.runtime->runFrames(5);
    EXPECT_TRUE(server.seen.entries().empty());
    // Not even the folder is made when there is nothing to download.
    EXPECT_FALSE(std::filesystem::exists(run.cache()));
    const auto icon = run.manager().GetAppIcon();
    // There are two levels: the outer value says that something was loaded, the inner pointer is
    // the picture. An outer value that is empty tells the caller to keep what it shows.
    ASSERT_TRUE(icon && *icon);
    EXPECT_EQ((*icon)->width, 192);
    EXPECT_FALSE(run.manager().GetAppCover()) << "a web cover not downloaded: nothing loaded";
}

TEST(SpreadPicturesTest, AWebIconAndBothCoversAreCachedUnderTheirLastSegmentsOnce) {
    const std::string png = iconBytes();
    ASSERT_FALSE(png.empty());
    PromotionServer server(
        {{"/p/icon.png", {200, png}}, {"/p/zh.png", {200, png}}, {"/p/en.png", {200, png}}});
    const SpreadConfig entry = entryOf("Web", server.url("/p/icon.png"), server.url("/p/zh.png"),
                                       server.url("/p/en.png"), 0);
    // The folder is declared outside the inner block, so what the first run cached is still there
    // for the second.
    TemporaryFolder data("spread-kept");
    {
        SpreadRun run({.entry = entry, .data = data.path()});
        run.settle();
        std::vector<std::string> seen = server.seen.entries();
        // The three downloads may arrive in any order, so the paths are sorted before they are
        // compared.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{"/p/en.png", "/p/icon.png", "/p/zh.png"}))
            << "the icon and both covers, once each, without a query";
        for (const char* name : {"icon.png", "en.png", "zh.png"}) {
            EXPECT_EQ(engine::readWholeFile(run.cache() / name, engine::kPictureLimit).valueOr(""),
                      png)
                << name;
        }
        const auto icon = run.manager().GetAppIcon();
        ASSERT_TRUE(icon && *icon);
        EXPECT_EQ((*icon)->width, 192);
    }
    SpreadRun again({.entry = entry, .data = data.path()});
    again.settle();
    // Still the three requests of the first run. Another count would mean that the second run had
    // fetched a picture it already had.
    EXPECT_EQ(server.seen.entries().size(), 3u) << "files present are never fetched again";
}

TEST(SpreadPicturesTest, NoAnswerWritesOutsideTheCacheFolder) {
    const std::string png = iconBytes();
    // The process number keeps test runs side by side apart, because one of the places checked is
    // the folder that holds all the temporary folders.
    const std::string escaped = "escaped-" + std::to_string(::getpid()) + ".png";
    // The odd paths are answered with a real picture. With a refusal or other bytes nothing would
    // be written, and the test would prove nothing about where pictures go.
    PromotionServer server({{"/p/", {200, png}},
                            {"/" + escaped, {200, png}},
                            {"/p/..%2F..%2F" + escaped, {200, png}}});
    TemporaryFolder data("spread-confined");
    std::filesystem::create_directories(data.path() / "inside");
    ASSERT_TRUE(engine::writeFileAtomically(data.path() / "inside/source.png", png));
    const struct {
        const char* what;
        std::string value;
    } cases[] = {
        {"an address ending in /", server.url("/p/")},
        {"dot-dot segments", server.url("/p/../../" + escaped)},
        {"encoded separators", server.url("/p/..%2F..%2F" + escaped)},
        {"backslashes", server.url("/p/..\\..\\" + escaped)},
        {"an absolute path", (data.path() / "inside/source.png").string()},
        {"an absolute path with dot-dot", (data.path() / "inside/../inside/source.png").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScopedLogCapture log;
        SpreadRun run({.entry = entryOf("Odd", c.value, c.value, c.value, 0), .data = data.path()});
        run.settle();
        const auto name = CacheFileName(c.value);
        EXPECT_TRUE(name.find('/') == std::string::npos && name != "..");
        // A picture written anywhere went straight into the cache folder.
        for (const auto& found : std::filesystem::recursive_directory_iterator(data.path())) {
            // Files are told by their bytes and not by their names, so a copy under an unexpected
            // name is found too. The source picture is left out because the test put it there
            // itself.
            if (found.is_regular_file() && found.path() != data.path() / "inside/source.png" &&
                engine::readWholeFile(found.path(), engine::kPictureLimit).valueOr("") == png) {
                EXPECT_EQ(found.path().parent_path(), run.cache()) << found.path();
            }
        }
        // From the cache folder one step up leads to the data folder and two steps up to its
        // parent. Both are checked for the file that the dotted addresses aim at.
        EXPECT_FALSE(std::filesystem::exists(data.path().parent_path() / escaped));
        EXPECT_FALSE(std::filesystem::exists(data.path() / escaped));
        // Emptied after each case, so that the next one starts without a cached picture and has to
        // decide about its own value.
        std::filesystem::remove_all(run.cache());
    }
}

TEST(SpreadPicturesTest, OnlyAPictureWithinItsBoundsIsCached) {
    const std::string png = iconBytes();
    // The icon's header made to claim 4096 x 4096 pixels (width and height of the IHDR chunk).
    std::string huge = png;
    // In a PNG the width starts at byte 16, after the 8 bytes of the signature and the 8 of the
    // chunk's length and type, and the height follows at 20. Both are big-endian, so 00 00 10 00
    // reads as 4096. The length 4 is given because the text starts with a zero byte.
    for (const std::size_t at : {16u, 20u}) {
        huge.replace(at, 4, std::string("\x00\x00\x10\x00", 4));
    }
    // The zeros follow a complete picture, so its header still reads well and only the total size
    // can be the reason for the refusal.
    std::string large = png + std::string(torvin::spread::kMaxPictureBytes, '\0');
    const struct {
        const char* what;
        int status;
        std::string body;
        bool cached;
    } cases[] = {
        {"a picture", 200, png, true},
        {"too many pixels", 200, huge, false},
        {"too many bytes", 200, large, false},
        {"not a picture", 200, "<html>not found</html>", false},
        {"a GIF", 200, "GIF89a\x01\x00\x01\x00\x00\x00\x00;", false},
        {"an error status with a picture", 404, png, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScopedLogCapture log;
        PromotionServer server({{"/p/icon.png", {c.status, c.body}}});
        const std::string url = server.url("/p/icon.png");
        // All three pictures share one address and so one file name, which leaves a single file to
        // look for.
        SpreadRun run({.entry = entryOf("Bounds", url, url, url, 0)});
        run.settle();
        EXPECT_EQ(std::filesystem::exists(run.cache() / "icon.png"), c.cached);
        const auto icon = run.manager().GetAppIcon();
        EXPECT_EQ(icon.has_value(), c.cached) << "nothing loaded keeps the picture shown";
    }
}

TEST(SpreadPicturesTest, ACachedFileThatIsNoPictureLoadsNothing) {
    const std::string url = "http://127.0.0.1:9/p/icon.png";
    TemporaryFolder data("spread-tampered");
    // This is the name that the address maps to, so the manager finds a file already there and has
    // to judge it while loading, not while downloading.
    ASSERT_TRUE(engine::writeFileAtomically(data.path() / "spread/icon.png", "not a picture"));
    engine::ScopedLogCapture log;
    SpreadRun run({.entry = entryOf("Tampered", url, url, url, 0), .data = data.path()});
    EXPECT_FALSE(run.manager().GetAppIcon());
    EXPECT_TRUE(log.sink().contains("not a PNG or JPEG picture"));
}

// ---- language ----

TEST(SpreadLanguageTest, NamesCoversAndTheHostFollowTheirRules) {
    // Distinct built-in covers: the Chinese one 360 pixels wide, the other 256.
    const SpreadConfig entry = entryOf("Lang", "spread_icon", "spread_cover", "spread_rays", 1);
    // The system's language counts only when the game's language is NONE, and then only simplified
    // Chinese gives the Chinese side. Without a localisation manager the name and cover are the
    // Chinese ones but there is no host, so no next entry can be asked for.
    const struct {
        const char* what;
        bool localization;
        Language language;
        engine::SystemLanguage system;
        bool chinese;  // name and cover
        std::string host;
    } cases[] = {
        {"English", true, Language::ENGLISH, engine::SystemLanguage::ChineseSimplified, false,
         "en"},
        {"Chinese", true, Language::CHINESE, engine::SystemLanguage::English, true, "zh"},
        {"none, a simplified-Chinese system", true, Language::NONE,
         engine::SystemLanguage::ChineseSimplified, true, "zh"},
        {"none, a traditional-Chinese system", true, Language::NONE,
         engine::SystemLanguage::ChineseTraditional, false, "en"},
        {"no localisation manager", false, Language::NONE, engine::SystemLanguage::English, true,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ScopedLogCapture log;
        SpreadRun run({.entry = entry,
                       .zhHost = "http://zh.test/spread/update.php",
                       .enHost = "http://en.test/spread/update.php",
                       .localization = c.localization,
                       .language = c.language,
                       .system = c.system});
        EXPECT_EQ(run.manager().GetAppName(), c.chinese ? "中Lang" : "Lang");
        const auto cover = run.manager().GetAppCover();
        ASSERT_TRUE(cover && *cover);
        // The widths stand for the two covers: 360 is the Chinese one, 256 the other.
        EXPECT_EQ((*cover)->width, c.chinese ? 360 : 256);
        // The two hosts differ only in their first label, so the short name in the table is enough
        // to build the expected address.
        EXPECT_EQ(run.manager().SpreadHostUrl(),
                  c.host.empty() ? "" : "http://" + c.host + ".test/spread/update.php");
    }
}

// ---- following ----

TEST(SpreadFollowTest, OpensTheRightPageAndAsksForTheNextEntryOnlyWithAPositiveStep) {
    // Two separate choices: the installed market app decides between the market address and the
    // web page, and the step decides whether the server is asked. Both 0 and -1 ask nothing.
    const struct {
        const char* what;
        bool installed;
        int step;
        const char* page;
        std::size_t requests;
    } cases[] = {
        {"step 0, no market app", false, 0, "https://example.test/Follow", 0},
        {"step 0, the market app", true, 0, "market://details?id=Follow", 0},
        {"step -1", false, -1, "https://example.test/Follow", 0},
        {"step 2", false, 2, "https://example.test/Follow", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer is deliberately no entry, so the current one stays in place and the checks
        // below still speak about "Follow".
        PromotionServer server({{"/spread/update.php", {200, "not an entry"}}});
        engine::ScopedLogCapture log;
        SpreadRun run(
            {.entry = entryOf("Follow", "spread_icon", "spread_cover", "spread_cover", c.step),
             .zhHost = server.url("/spread/update.php"),
             .enHost = server.url("/spread/update.php"),
             .marketInstalled = c.installed});
        run.manager().DoSpread();
        run.settle();
        EXPECT_EQ(run.opened, std::vector<std::string>{c.page});
        const auto seen = server.seen.entries();
        ASSERT_EQ(seen.size(), c.requests);
        if (c.requests) {
            // The market id and the entry's own step go into the query, with the space of the id
            // written as a plus sign.
            EXPECT_EQ(seen[0], "/spread/update.php?marketId=stravo+app&spreadStep=2");
        }
        EXPECT_EQ(run.spreadEvents(), std::vector<std::string>{eventJson("spread", "Follow")});
    }
}

TEST(SpreadFollowTest, AnAddressOtherThanHttpHttpsOrMarketIsNeverOpened) {
    for (const char* page : {"file:///etc/passwd", "javascript:alert(1)", "intent://x", ""}) {
        SCOPED_TRACE(page);
        SpreadConfig entry = entryOf("Refused", "spread_icon", "", "", 0);
        // The market app is not installed in this run, so this web address is the one that
        // following would open. The empty address is refused like the others.
        entry.marketWebUrl = page;
        engine::ScopedLogCapture log;
        SpreadRun run({.entry = entry});
        run.manager().DoSpread();
        EXPECT_TRUE(run.opened.empty());
        EXPECT_TRUE(log.sink().contains("SpreadManager: the promoted app's page"));
    }
}

TEST(SpreadFollowTest, TheServerAnswerReplacesTheEntryOnlyWhenItReadsAsOne) {
    // Kept as a text of its own because the test also compares the stored preference with it, byte
    // for byte.
    const std::string next =
        R"({"zhName":"下一个","enName":"Next","iconUrl":"spread_rays","converZhUrl":"spread_rays",)"
        R"("converEnUrl":"spread_rays","marketUrl":"market://n","marketWebUrl":"https://n.test",)"
        R"("step":0})";
    // Two of the refused bodies would read as an entry: the one sent with status 500 and the one
    // that is too large. They are turned down for the status and the size alone.
    const struct {
        const char* what;
        int status;
        std::string body;
        bool replaced;
    } cases[] = {
        {"a next entry", 200, next, true},
        {"a broken entry", 200, R"({"enName":"Next",)", false},
        {"a field of the wrong type", 200, R"({"enName":["Next"]})", false},
        {"null", 200, "null", false},
        {"an error status", 500, next, false},
        {"an entry too large", 200,
         R"({"enName":"Next","appId":")" + std::string(SpreadManager::kMaxEntryBytes, 'x') + "\"}",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PromotionServer server({{"/spread/update.php", {c.status, c.body}}});
        engine::ScopedLogCapture log;
        SpreadRun run({.entry = entryOf("First", "spread_icon", "spread_cover", "spread_cover", 2),
                       .zhHost = server.url("/spread/update.php"),
                       .enHost = server.url("/spread/update.php")});
        int updates = 0;
        engine::Trackable listener;
        SpreadManager::SpreadAppUpdated.subscribe(listener, &updates, [&] { ++updates; });
        run.manager().DoSpread();
        run.settle();
        // The event is static and outlives the run. The listener is taken off before the run ends,
        // because its teardown expects that no handlers are left.
        SpreadManager::SpreadAppUpdated.unsubscribe(listener, &updates);
        ASSERT_TRUE(run.manager().spreadConfig);
        EXPECT_EQ(run.manager().spreadConfig->enName, c.replaced ? "Next" : "First");
        EXPECT_EQ(updates, c.replaced ? 1 : 0);
        EXPECT_EQ(run.runtime->system<engine::Preferences>().getString(
                      SpreadManager::PREF_KEY_SPREAD_CONFIG),
                  c.replaced ? next : "")
            << "the body is stored unchanged";
    }
}

// ---- the view ----

TEST(SpreadViewTest, DoViewTwiceOpensOneViewAndSendsOneEventUntilTheViewCloses) {
    SpreadRun run({.entry = entryOf("View", "spread_icon", "spread_cover", "spread_cover", 0)});
    run.manager().DoView();
    // The second call comes before any frame has run, so the manager must already know from the
    // first call that a view is on its way.
    run.manager().DoView();
    run.runtime->runFrame();
    ASSERT_EQ(run.views().size(), 1u);
    EXPECT_EQ(run.spreadEvents(), std::vector<std::string>{eventJson("view", "View")});
    EXPECT_TRUE(run.manager().isSpreadViewing);
    torvin::spread::SpreadViewController& view = *run.views()[0];
    const auto& cover = view.spreadCover->picture();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->width, 360) << "given the app's cover";

    view.Close();
    run.runtime->runFrame();
    // The view leaves with the frame after Close, and only then may another be opened.
    EXPECT_TRUE(run.views().empty());
    EXPECT_FALSE(run.manager().isSpreadViewing) << "the closing report reached the manager";
    run.manager().DoView();
    run.runtime->runFrame();
    EXPECT_EQ(run.views().size(), 1u) << "a view again once the first is gone";
    EXPECT_TRUE(run.opened.empty()) << "closing follows nothing";
}

TEST(SpreadViewTest, TheEntranceRunsOnRealTimeAndEndsInAPulse) {
    SpreadRun run({.entry = entryOf("View", "spread_icon", "spread_cover", "spread_cover", 0)});
    // At speed 0 game time stands still, so any progress seen below comes from real time.
    run.runtime->clock().setGameSpeed(0.0f);
    run.manager().DoView();
    torvin::spread::SpreadViewController& view = *run.views()[0];
    // Read straight after DoView without a frame, which gives the starting state: the cover at
    // half size, the interface invisible and not answering.
    EXPECT_FLOAT_EQ(view.spreadCover->object().transform().localScale().x, 0.5f);
    EXPECT_EQ(view.interfaceCanvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(view.interfaceCanvasGroup->interactable());
    run.runtime->runFrame();
    run.runtime->runFrames(30);  // 0.5 s: the cover is in, the texts fade
    EXPECT_FLOAT_EQ(view.spreadCover->object().transform().localScale().x, 1.0f);
    EXPECT_GT(view.interfaceCanvasGroup->alpha(), 0.0f);
    EXPECT_LT(view.interfaceCanvasGroup->alpha(), 1.0f);
    EXPECT_FALSE(view.interfaceCanvasGroup->interactable());
    // With the 31 frames before, that makes 121 frames of a sixtieth of a second, about 2.0 s,
    // which lies past the end of the entrance.
    run.runtime->runFrames(90);  // past 1.85 s: the buttons answer and "go" pulses
    EXPECT_FLOAT_EQ(view.interfaceCanvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(view.interfaceCanvasGroup->interactable());
    // Both start outside the range of the pulse, so the first sample replaces them and the results
    // come from measured values only.
    float smallest = 2.0f, largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        run.runtime->runFrame();
        const float scale = view.spreadButton->transform().localScale().x;
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
    }
    // The outer bounds say that the pulse stays between 0.9 and 1, the inner ones that it really
    // comes near both ends within these 60 frames; a button standing still would fail one of them.
    EXPECT_GE(smallest, 0.9f - 1e-4f);
    EXPECT_LT(smallest, 0.93f);
    EXPECT_GT(largest, 0.97f);
    EXPECT_LE(largest, 1.0f + 1e-4f);
}

TEST(SpreadViewTest, FollowingFromTheWidgetsCoverSendsTwoSpreadEventsAndFromTheViewOne) {
    SpreadRun run({.entry = entryOf("Both", "spread_icon", "spread_cover", "spread_cover", 0)});
    engine::SceneObject& widget = run.place("templates/framework/spread_widget.json");
    run.runtime->runFrame();
    auto& controller = *widget.component<torvin::spread::SpreadController>();
    EXPECT_FALSE(controller.coverRoot->activeFlag()) << "the cover panel starts hidden";
    controller.DoView();
    EXPECT_TRUE(controller.coverRoot->activeFlag());
    ASSERT_TRUE(controller.spreadCover->picture());
    EXPECT_EQ(controller.spreadCover->picture()->width, 360);
    // Following from the widget's own cover reports "spread" twice but opens the page once: of the
    // two addresses counted at the end of the test, one belongs to the view.
    controller.DoSpread();
    EXPECT_FALSE(controller.coverRoot->activeFlag());
    EXPECT_EQ(run.spreadEvents(),
              (std::vector<std::string>{eventJson("view", "Both"), eventJson("spread", "Both"),
                                        eventJson("spread", "Both")}));
    // Forgets the widget's events, so the second half counts the view's alone. The opened
    // addresses are kept and add up.
    run.activity->clear();

    run.manager().DoView();
    run.runtime->runFrame();
    run.views()[0]->DoSpread();
    run.runtime->runFrame();
    EXPECT_EQ(run.spreadEvents(),
              (std::vector<std::string>{eventJson("view", "Both"), eventJson("spread", "Both")}));
    EXPECT_TRUE(run.views().empty()) << "go closes the view";
    EXPECT_EQ(run.opened.size(), 2u);
}

TEST(SpreadViewTest, ANewEntryUpdatesEveryIconAtOnceBeforeItsPicturesArrive) {
    const std::string png = iconBytes();
    PromotionServer server({{"/spread/update.php", {}}, {"/p/new.png", {200, png, true}}});
    // The body needs the server's own address for the picture, so it is filled in after the server
    // has started and before the manager asks.
    server.answers["/spread/update.php"].body =
        R"({"enName":"New","iconUrl":")" + server.url("/p/new.png") + R"(","step":0})";
    SpreadRun run({.entry = entryOf("Old", "spread_icon", "spread_cover", "spread_cover", 1),
                   .zhHost = server.url("/spread/update.php"),
                   .enHost = server.url("/spread/update.php")});
    engine::SceneObject& first = run.place("templates/framework/spread_icon_button.json");
    engine::SceneObject& second = run.place("templates/framework/spread_widget.json");
    run.runtime->runFrames(2);
    engine::Image* icons[] = {
        first.component<torvin::spread::SpreadIconButton>()->spreadIcon.get(),
        second.component<torvin::spread::SpreadController>()->spreadIcon.get()};
    // These copies keep the old pictures alive, so comparing pointers later really tells whether
    // an icon still shows the same one.
    const std::shared_ptr<const engine::Picture> old[] = {icons[0]->picture(), icons[1]->picture()};
    ASSERT_TRUE(old[0] && old[1]);

    int updatesBeforeThePicture = 0;
    engine::Trackable listener;
    SpreadManager::SpreadAppUpdated.subscribe(listener, &listener, [&] {
        if (!std::filesystem::exists(run.cache() / "new.png")) {
            ++updatesBeforeThePicture;
        }
    });
    run.manager().DoSpread();
    // The picture's answer is held at its gate, so this moment, with the new entry in place and
    // its picture not there, is sure to be reached.
    ASSERT_TRUE(
        runFramesUntil(*run.runtime, [&] { return run.manager().spreadConfig->enName == "New"; }));
    SpreadManager::SpreadAppUpdated.unsubscribe(listener, &listener);
    EXPECT_EQ(updatesBeforeThePicture, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(icons[k]->picture(), old[k]) << "a picture not there yet keeps the old one";
    }
    // The gate must open before settle, which waits for the picture's transfer to end.
    server.server.openGate("/p/new.png");
    run.settle();
    EXPECT_TRUE(std::filesystem::exists(run.cache() / "new.png"));

    // The next update shows what is there now; a built-in icon shows at once.
    run.manager().spreadConfig->iconUrl = "spread_rays";
    // Raised by hand to stand for the next update. The icons look up the entry's picture anew, and
    // a packaged one needs no download.
    SpreadManager::SpreadAppUpdated.raise();
    for (engine::Image* icon : icons) {
        ASSERT_TRUE(icon->picture());
        EXPECT_EQ(icon->picture()->width, 256);
    }
}

TEST(SpreadWidgetTest, IconsBobOnRealTimeWhileTheGameIsPaused) {
    SpreadRun run({.entry = entryOf("Bob", "spread_icon", "spread_cover", "spread_cover", 0)});
    engine::SceneObject& button = run.place("templates/framework/spread_icon_button.json");
    engine::SceneObject& widget = run.place("templates/framework/spread_widget.json");
    run.runtime->clock().setGameSpeed(0.0f);
    engine::LayoutRect* roots[] = {
        button.component<torvin::spread::SpreadIconButton>()->spreadIconRoot.get(),
        widget.component<torvin::spread::SpreadController>()->spreadIconRoot.get()};
    // The highest point of each icon is kept apart, so one that does not move cannot hide behind
    // the other.
    float highest[2] = {0, 0};
    for (int i = 0; i < 60; ++i) {
        run.runtime->runFrame();
        for (int k = 0; k < 2; ++k) {
            const float y = roots[k]->anchoredPosition().y;
            // The bob goes up from the resting place at 0 to kBobHeight; the small margin allows
            // for rounding.
            EXPECT_GE(y, -1e-3f);
            EXPECT_LE(y, torvin::spread::kBobHeight + 1e-3f);
            highest[k] = std::max(highest[k], y);
        }
    }
    for (const float y : highest) {
        EXPECT_GT(y, torvin::spread::kBobHeight - 1.0f) << "it reached the top";
    }
    const float was = roots[0]->anchoredPosition().y;
    button.setActive(false);
    run.runtime->runFrames(10);
    // Exact equality is meant: a stopped icon is not written to any more, so not even a rounding
    // difference may appear.
    EXPECT_EQ(roots[0]->anchoredPosition().y, was) << "a disabled icon stops";
}

TEST(SpreadWidgetTest, WithTheSwitchOffTheWidgetsDoNothingButTheirOwnPart) {
    // There is no manager in this run, so the widgets have to cope with finding none, and the test
    // must not call manager() either.
    SpreadRun run({.spread = false});
    engine::SceneObject& button = run.place("templates/framework/spread_icon_button.json");
    engine::SceneObject& widget = run.place("templates/framework/spread_widget.json");
    run.runtime->runFrame();
    button.componentInChildren<engine::Button>()->click();
    auto& controller = *widget.component<torvin::spread::SpreadController>();
    controller.DoView();
    EXPECT_TRUE(controller.coverRoot->activeFlag()) << "the panel opens";
    EXPECT_FALSE(controller.spreadCover->picture()) << "without a picture";
    // Still has to be callable without a manager, and must leave no view, no opened page and no
    // event.
    controller.DoSpread();
    EXPECT_TRUE(run.views().empty());
    EXPECT_TRUE(run.opened.empty());
    EXPECT_TRUE(run.spreadEvents().empty());
}

TEST(SpreadWidgetTest, AButtonOfTheIconOpensTheView) {
    SpreadRun run({.entry = entryOf("Tap", "spread_icon", "spread_cover", "spread_cover", 0)});
    engine::SceneObject& button = run.place("templates/framework/spread_icon_button.json");
    run.runtime->runFrame();
    button.componentInChildren<engine::Button>()->click();
    run.runtime->runFrame();
    EXPECT_EQ(run.views().size(), 1u);
}

// ---- the loading screen ----

TEST(SpreadLoadingTest, TheLoadingScreenShowsThePromotedCoverWhenThereIsOne) {
    for (const bool spread : {true, false}) {
        SCOPED_TRACE(spread);
        SpreadRun run({.entry = entryOf("Load", "spread_icon", "spread_cover", "spread_cover", 0),
                       .spread = spread});
        auto authored = std::make_shared<engine::Picture>();
        // One pixel wide, so the width alone tells later whether the authored picture is still
        // there or the promoted cover of 360 has replaced it.
        authored->width = authored->height = 1;
        authored->pixels = {255, 255, 255, 255};
        engine::SceneObject& screen = run.runtime->createObject("Loading");
        engine::SceneObject& coverObject = run.runtime->createObject("Cover", &screen);
        coverObject.addComponent<engine::LayoutRect>();
        auto& cover = coverObject.addComponent<engine::Image>();
        cover.setPicture(authored);
        auto& loading = screen.addComponent<torvin::loading::LoadingController>();
        // Handed over before the next frame runs, so the cover is known when the result is checked
        // after it.
        loading.coverImage = &cover;
        run.runtime->runFrame();
        ASSERT_TRUE(cover.picture());
        // With the switch off there is no manager to ask for a cover, and the authored picture has
        // to stay.
        EXPECT_EQ(cover.picture()->width, spread ? 360 : 1);
    }
}

}  // namespace
