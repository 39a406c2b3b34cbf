// Localisation: which table the language rule picks, what a load refuses, what lookups
// answer, and when labels and two-variant objects take their language.
#include "engine/content/asset_cache.h"
#include "engine/content/font_file.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/platform/locale.h"
#include "engine/ui/text_label.h"
#include "framework/localization/language.h"
#include "framework/localization/localization_manager.h"
#include "framework/localization/localized_object.h"
#include "framework/localization/localized_text.h"
#include "tests/content/content_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using torvin::localization::Language;
using torvin::localization::LocalizationManager;
using torvin::localization::LocalizedObject;
using torvin::localization::LocalizedText;

// Devices by their locale name.
constexpr const char* kEnglish = "en_US.UTF-8";
constexpr const char* kSimplifiedChinese = "zh_CN.UTF-8";
constexpr const char* kTraditionalChinese = "zh_TW.UTF-8";

// A runtime on a device set to `locale`, reading the content folder `content` (the source
// tree's when empty).
std::unique_ptr<engine::Runtime> runtimeOn(const char* locale,
                                           const std::filesystem::path& content = {}) {
    // Everything the language rule depends on is fixed here: the device language comes from the
    // locale name and not from the machine, and time comes from a manual source with a step of
    // 1/60 s.
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.systemLanguage = engine::languageOfLocale(locale);
    options.fontSearchPaths = engine::desktopFontFolders();
    // An explicit folder wins over STRAVO_CONTENT_DIR. With neither, the contentDirectory of the
    // default options stays.
    if (!content.empty()) {
        options.contentDirectory = content;
    } else if (const char* source = std::getenv("STRAVO_CONTENT_DIR")) {
        options.contentDirectory = source;
    }
    return std::make_unique<engine::Runtime>(std::move(options));
}

// Wraps JSON text as a table file held in memory, without the asset cache. Nothing is parsed here;
// the manager reads the text when it loads.
std::shared_ptr<const torvin::localization::LocalizationFile> table(std::string text) {
    return std::make_shared<torvin::localization::LocalizationFile>(
        torvin::localization::LocalizationFile{"texts/test.json", std::move(text)});
}

// Both tables hold the same key with different texts, so a single lookup of UNLOCK tells which
// table was loaded.
const char* const kChineseTable = R"({"items": [{"key": "UNLOCK", "value": "解锁"}]})";
const char* const kOtherTable = R"({"items": [{"key": "UNLOCK", "value": "Unlock"}]})";

// A manager with both tables and both fonts, on an object of its own.
LocalizationManager& addManager(engine::Runtime& runtime, Language language) {
    // The fields are filled in after the component is added but before a frame runs. This works
    // because the manager loads in its first frame, so callers must set or clear further fields
    // before calling runFrame().
    auto& manager = runtime.createObject("Localization").addComponent<LocalizationManager>();
    manager.defaultyLanguage = language;
    manager.localizationChineseSimplified = table(kChineseTable);
    manager.localizationOthers = table(kOtherTable);
    // Two separate font objects with no content: tests tell them apart by identity, not by what
    // they hold.
    manager.fontChinese = std::make_shared<engine::FontFile>();
    manager.fontOthers = std::make_shared<engine::FontFile>();
    return manager;
}

TEST(LanguageRule, ChineseForChineseOrForAFollowedSimplifiedChineseDevice) {
    struct Case {
        Language configured;
        const char* locale;
        bool chinese;
    };
    // NONE follows the device, and there only simplified Chinese counts: zh_CN and zh_SG give
    // Chinese, while zh_TW and zh_HK give the other table. ENGLISH and CHINESE override the
    // device, so ENGLISH on a zh_CN device stays English.
    const Case cases[] = {
        {Language::NONE, kEnglish, false},
        {Language::NONE, kSimplifiedChinese, true},
        {Language::NONE, "zh_SG", true},
        {Language::NONE, kTraditionalChinese, false},
        {Language::NONE, "zh_HK", false},
        {Language::NONE, "C", false},
        {Language::ENGLISH, kEnglish, false},
        {Language::ENGLISH, kSimplifiedChinese, false},
        {Language::ENGLISH, kTraditionalChinese, false},
        {Language::CHINESE, kEnglish, true},
        {Language::CHINESE, kSimplifiedChinese, true},
        {Language::CHINESE, kTraditionalChinese, true},
        // A number outside the enumeration counts as "follow the device".
        {static_cast<Language>(7), kSimplifiedChinese, true},
        {static_cast<Language>(7), kEnglish, false},
    };
    // Each case gets its own runtime, because the device language is an option given at
    // construction and the manager picks its table in its first frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "language " << static_cast<int>(c.configured) << ", device " << c.locale);
        auto runtime = runtimeOn(c.locale);
        LocalizationManager& manager = addManager(*runtime, c.configured);
        runtime->runFrame();

        // The flag, the looked-up text and the font must all agree on one language. For {NONE,
        // "zh_SG"} that means true, "解锁" and fontChinese.
        EXPECT_EQ(manager.isChinese(), c.chinese);
        EXPECT_TRUE(manager.isReady);
        EXPECT_EQ(manager.GetLocalizedValue("UNLOCK"), c.chinese ? "解锁" : "Unlock");
        EXPECT_EQ(manager.font(), c.chinese ? manager.fontChinese : manager.fontOthers);
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST(LocalizationLoad, ATableThatCannotBeUsedLeavesEveryKeyShowingItself) {
    // One way for a load to fail: the table text to write, or null for a manager without a table,
    // and the log line that must name the cause.
    struct Case {
        const char* what;
        const char* text;  // none: no table file set
        const char* logged;
    };
    const Case cases[] = {
        {"a repeated key",
         R"({"items": [{"key": "UNLOCK", "value": "Unlock"}, {"key": "UPGRADE", "value": "Up"},
                       {"key": "UNLOCK", "value": "Open"}]})",
         "texts/table.json: $.items[2].key: the key \"UNLOCK\" is repeated (first at "
         "$.items[0])"},
        {"a value that is not text", R"({"items": [{"key": "UNLOCK", "value": 3}]})",
         "texts/table.json: $.items[0].value: expected a string, found number"},
        {"no items", R"({"entries": []})", "texts/table.json: $: the table has no \"items\""},
        {"malformed JSON", R"({"items": [)", "texts/table.json: $: malformed JSON"},
        {"no table file", nullptr, "Localization: no table is set for the other languages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content_test::TempContent content;
        if (c.text) {
            content.write("texts/table.json", c.text);
        }
        // The device is English and the manager's language is left at its default, so the table
        // for the other languages is the one in use. That is why only localizationOthers is set
        // below, and why the last case complains about that table.
        auto runtime = runtimeOn(kEnglish, content.root());
        // The capture has to exist before the frame that loads the table, or the expected line
        // would be missed.
        engine::ScopedLogCapture log;
        auto& manager = runtime->createObject("Localization").addComponent<LocalizationManager>();
        if (c.text) {
            manager.localizationOthers =
                runtime->system<engine::AssetCache>().load<torvin::localization::LocalizationFile>(
                    "texts/table.json");
            // The cache hands out a file object even for malformed JSON. The faults show up only
            // when the manager reads the text in the next frame.
            ASSERT_NE(manager.localizationOthers, nullptr);
        }
        runtime->runFrame();

        // Together these two flags separate a failed load from one that has not happened yet: the
        // attempt was made, but the manager is not ready.
        EXPECT_FALSE(manager.isReady);
        EXPECT_TRUE(manager.hasTriedLoading());
        // A load is all or nothing. In the repeated-key case items 0 and 1 are sound, yet nothing
        // of them is kept.
        EXPECT_TRUE(manager.localizedText.empty());
        // UPGRADE has the text "Up" in the repeated-key table, so a partly kept table would answer
        // "Up" here instead of the key.
        EXPECT_EQ(manager.GetLocalizedValue("UPGRADE"), "UPGRADE");
        EXPECT_TRUE(log.sink().contains(c.logged)) << "expected a log line with: " << c.logged;
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST(LocalizationLookup, AKeyWithNoTextAnswersTheKeyItselfBeforeAndAfterLoading) {
    auto runtime = runtimeOn(kEnglish);
    LocalizationManager& manager = addManager(*runtime, Language::NONE);
    const std::string key = "LOCALIZATION_KEY_NOT_IN_THE_TABLE";

    // No frame has run, so the table is set but unread. The same key answers "Unlock" after the
    // frame below.
    EXPECT_EQ(manager.GetLocalizedValue("UNLOCK"), "UNLOCK") << "nothing is loaded yet";
    runtime->runFrame();
    ASSERT_TRUE(manager.isReady);
    EXPECT_EQ(manager.GetLocalizedValue(key), key);
    // An empty key follows the same rule as a missing one: it answers itself, which is the empty
    // string.
    EXPECT_EQ(manager.GetLocalizedValue(""), "");
    EXPECT_EQ(manager.GetLocalizedValue("UNLOCK"), "Unlock");
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// Reads a label's text late in each frame: after the frame callbacks and routines, before
// the end-of-frame routines.
struct LateReader : engine::Component {
    engine::Handle<engine::TextLabel> label;
    std::vector<std::string> seen;
    // Adds one entry per frame, so the length of the list also shows how many frames the reader
    // has seen.
    void onLateFrame() override { seen.push_back(label ? label->text() : "<none>"); }
};

TEST(LocalizedTextTest, ALabelMadeBeforeTheLoadTakesItsTextAtTheEndOfTheLoadingFrame) {
    auto runtime = runtimeOn(kEnglish);
    engine::SceneObject& labelObject = runtime->createObject("Label");
    auto& label = labelObject.addComponent<engine::TextLabel>();
    label.setText("as laid out");
    labelObject.addComponent<LocalizedText>().key = "UNLOCK";
    auto& reader = runtime->createObject("Reader").addComponent<LateReader>();
    reader.label = &label;
    // The manager exists but has not loaded: it is switched off for two frames.
    LocalizationManager& manager = addManager(*runtime, Language::NONE);
    // Switched off before its first frame, the manager cannot load, which leaves the label waiting
    // for a manager that exists but is not ready.
    manager.setEnabled(false);

    // The waiting label must keep its laid-out text. Showing the key here would mean it had taken
    // an unloaded manager for a failed one.
    runtime->runFrames(2);
    EXPECT_EQ(label.text(), "as laid out");
    manager.setEnabled(true);
    runtime->runFrame();  // the manager loads at the start of this frame

    EXPECT_TRUE(manager.isReady);
    // Two entries come from the frames with the manager off and the third from the loading frame
    // itself. The late callback of that frame still sees the old text, although the manager is
    // ready and the label reads "Unlock" once the frame is over.
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"as laid out", "as laid out", "as laid out"}))
        << "the label changes at the end of the frame, not before";
    EXPECT_EQ(label.text(), "Unlock");
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(LocalizedTextTest, TheLabelIsSetOnceToTheKeyTextOrLeftAlone) {
    // The manager and table flags separate two situations that look alike: a manager whose load
    // failed, which makes the label show its key, and no manager at all, which leaves the label
    // untouched.
    struct Case {
        const char* what;
        bool manager;
        bool table;  // the manager has its table
        const char* key;
        const char* expected;
    };
    // "as laid out" is the text set before the first frame, so expecting it means the label was
    // never written. A missing key does overwrite it, with the key, while an empty key does not.
    const Case cases[] = {
        {"a loaded table", true, true, "UNLOCK", "Unlock"},
        {"a key the table lacks", true, true, "MISSING", "MISSING"},
        {"a table that failed", true, false, "UNLOCK", "UNLOCK"},
        {"an empty key", true, true, "", "as laid out"},
        {"no manager", false, false, "UNLOCK", "as laid out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runtime = runtimeOn(kEnglish);
        // The case without a table logs its failure; the capture takes such lines, and no check is
        // made on them.
        engine::ScopedLogCapture quiet;
        if (c.manager) {
            LocalizationManager& manager = addManager(*runtime, Language::NONE);
            if (!c.table) {
                // Cleared before the first frame, so the load finds no table for the English
                // device and fails.
                manager.localizationOthers = nullptr;
            }
        }
        engine::SceneObject& labelObject = runtime->createObject("Label");
        auto& label = labelObject.addComponent<engine::TextLabel>();
        label.setText("as laid out");
        labelObject.addComponent<LocalizedText>().key = c.key;
        runtime->runFrames(2);
        EXPECT_EQ(label.text(), c.expected);
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST(LocalizedObjectTest, ShowsTheChineseVariantExactlyForChinese) {
    struct Case {
        const char* what;
        bool manager;
        Language language;
        bool cnShown;
        bool enShown;
    };
    // The device is simplified Chinese in every case, so the English row also proves that the
    // configured language wins over the device. The language of the last row is not used, since no
    // manager is made.
    const Case cases[] = {
        {"Chinese", true, Language::CHINESE, true, false},
        {"English", true, Language::ENGLISH, false, true},
        {"no manager: both as laid out", false, Language::NONE, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runtime = runtimeOn(kSimplifiedChinese);
        if (c.manager) {
            addManager(*runtime, c.language);
        }
        engine::SceneObject& picture = runtime->createObject("Picture");
        engine::SceneObject& cn = runtime->createObject("cn", &picture);
        engine::SceneObject& en = runtime->createObject("en", &picture);
        auto& localized = picture.addComponent<LocalizedObject>();
        // Both variants are children of the object that carries the component, and both start
        // active. A hidden variant after the frame is therefore the component's doing.
        localized.cnObject = &cn;
        localized.enObject = &en;
        runtime->runFrame();
        EXPECT_EQ(cn.activeFlag(), c.cnShown);
        EXPECT_EQ(en.activeFlag(), c.enShown);
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

// The packaged manager with the packaged tables: each language loads its own table and
// font, and both tables hold the framework's keys.
TEST(LocalizationContent, ThePackagedManagerLoadsEachLanguagesTableAndFont) {
    struct Case {
        const char* locale;
        const char* unlock;
        const char* font;
    };
    // A traditional Chinese device gets the English table and the DejaVu font, as the language
    // rule demands for a manager that follows the device.
    const Case cases[] = {
        {kSimplifiedChinese, "解锁", "WenQuanYi Micro Hei"},
        {kTraditionalChinese, "Unlock", "DejaVu Sans"},
        {kEnglish, "Unlock", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        auto runtime = runtimeOn(c.locale);
        auto& cache = runtime->system<engine::AssetCache>();
        const auto localization =
            cache.load<engine::Template>("templates/framework/localization.json");
        ASSERT_NE(localization, nullptr);
        // The copy comes with the tables and fonts of the template, so nothing is set by hand
        // here. It still needs one frame to load.
        auto* manager = localization->makeCopy<LocalizationManager>(*runtime);
        ASSERT_NE(manager, nullptr);
        runtime->runFrame();

        ASSERT_TRUE(manager->isReady);
        EXPECT_EQ(manager->GetLocalizedValue("UNLOCK"), c.unlock);
        // For these fonts the cache's path is the font's name, not a file path, so the comparison
        // shows which font the manager chose.
        EXPECT_EQ(cache.pathOf(manager->font().get()), c.font);
        // A missing key answers itself, so a result that differs from the key proves that the
        // table has an entry for it.
        for (const char* key :
             {"LOCALIZATION_KEY_LEVEL_LABEL", "LOCALIZATION_KEY_LEVEL_LABEL_WITHOUT_CATEGORY",
              "LOCALIZATION_KEY_NO_VIDEO", "LOCALIZATION_KEY_VIDEO_NOT_FINISH",
              "LOCALIZATION_KEY_NOT_ENOUGH_COIN", "LOCALIZATION_KEY_ALL_ITEM_UNLOCKED",
              "ITEM_LEVEL", "ACTIVATE", "ACTIVATED", "UNLOCK", "UPGRADE"}) {
            EXPECT_NE(manager->GetLocalizedValue(key), key) << key;
        }
        // The level label formats take the category and level numbers.
        const std::string label = fmt::format(
            fmt::runtime(manager->GetLocalizedValue("LOCALIZATION_KEY_LEVEL_LABEL")), 1, 5);
        // Only the presence of both numbers is checked, because the words and their order differ
        // between the languages.
        EXPECT_NE(label.find('1'), std::string::npos);
        EXPECT_NE(label.find('5'), std::string::npos);
        // The format string is known only at run time, hence fmt::runtime; a malformed one makes
        // fmt throw. The comparison with kSimplifiedChinese is between pointers, which works
        // because the cases store that very constant.
        EXPECT_EQ(fmt::format(fmt::runtime(manager->GetLocalizedValue(
                                  "LOCALIZATION_KEY_LEVEL_LABEL_WITHOUT_CATEGORY")),
                              7),
                  c.locale == kSimplifiedChinese ? "第7关" : "Level 7");
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

}  // namespace
