// The settings asset: the switch lookup and the feature query, the category rules, the
// defaults of an empty asset, the field order, and the game's own asset.
#include "framework/manager/game_settings.h"
#include "engine/content/asset_cache.h"
#include "engine/scene/type_registry.h"
#include "framework/manager/settings_check.h"
#include "tests/content/content_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using torvin::manager::CategoryInfo;
using torvin::manager::DailyReward;
using torvin::manager::GameSettings;
using torvin::manager::PaymentMethod;
using torvin::manager::SpinWheel;
using torvin::manager::Switcher;
using torvin::manager::SwitcherType;

// How a case supplies the table behind a feature: with an entry, without entries, or not at all,
// which leaves the pointer null. The shop's table is a plain list in the settings, so for the shop
// Empty and Missing come to the same.
enum class Table { Present, Empty, Missing };

// Daily reward, spin wheel and shop are on only when their switch is on and their table has an
// entry. IsSwitcherOn reports the bare switch, so the two queries differ exactly where the switch
// is on and the table is empty or missing.
TEST(FeatureQuery, TablesRefineTheirSwitchesAndEveryOtherFeatureIsItsSwitch) {
    struct Case {
        SwitcherType type;
        bool switchOn;
        Table table;
        bool on;
    };
    const Case cases[] = {
        {SwitcherType::DAILY_REWARD, true, Table::Present, true},
        {SwitcherType::DAILY_REWARD, true, Table::Empty, false},
        {SwitcherType::DAILY_REWARD, true, Table::Missing, false},
        {SwitcherType::DAILY_REWARD, false, Table::Present, false},
        {SwitcherType::DAILY_REWARD, false, Table::Empty, false},
        {SwitcherType::DAILY_REWARD, false, Table::Missing, false},
        {SwitcherType::SPIN_WHEEL, true, Table::Present, true},
        {SwitcherType::SPIN_WHEEL, true, Table::Empty, false},
        {SwitcherType::SPIN_WHEEL, true, Table::Missing, false},
        {SwitcherType::SPIN_WHEEL, false, Table::Present, false},
        {SwitcherType::SHOP, true, Table::Present, true},
        {SwitcherType::SHOP, true, Table::Empty, false},
        {SwitcherType::SHOP, false, Table::Present, false},
        // Any other feature ignores the tables.
        {SwitcherType::CATEGORY, true, Table::Missing, true},
        {SwitcherType::DEBUG, false, Table::Present, false},
        {SwitcherType::SPREAD, true, Table::Empty, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << torvin::manager::switcherTypeName(c.type) << " switch "
                                        << c.switchOn << ", table " << static_cast<int>(c.table));
        GameSettings settings;
        // One switch alone is registered, the one asked about, so no other feature's switch can
        // influence the answer.
        settings.switchers = {{c.type, c.switchOn}};
        if (c.table != Table::Missing) {
            auto daily = std::make_shared<DailyReward>();
            auto wheel = std::make_shared<SpinWheel>();
            // All three tables are filled or left empty together, so a case needs only one table
            // state whichever feature it asks about.
            if (c.table == Table::Present) {
                daily->rewardCurrencies.push_back({0, 100});
                wheel->rewardCurrencies.push_back({{0, 50}, 1});
                // A category with a name and no items is enough to count as a shop catalogue: the
                // feature query looks at the list of categories, not into them.
                settings.shopItems.emplace_back().name = "guns";
            }
            settings.dailyRewardSetting = daily;
            settings.spinWheelSetting = wheel;
        }
        // The switches are read through a lookup that Init builds from the list, so Init has to
        // run after the list is filled and before the first query.
        ASSERT_TRUE(settings.Init());
        EXPECT_EQ(settings.IsOn(c.type), c.on);
        EXPECT_EQ(settings.IsSwitcherOn(c.type), c.switchOn);
    }
}

TEST(SwitchLookup, ASwitchTypeTheAssetLacksReadsAsOff) {
    GameSettings settings;
    settings.switchers = {{SwitcherType::LIST, true}};
    ASSERT_TRUE(settings.Init());
    EXPECT_TRUE(settings.IsSwitcherOn(SwitcherType::LIST));
    EXPECT_FALSE(settings.IsSwitcherOn(SwitcherType::CATEGORY));
    // The feature query takes the same path for an absent type: without a switch, REVIEW is off
    // and not an error.
    EXPECT_FALSE(settings.IsOn(SwitcherType::REVIEW));

    GameSettings uninitialised;  // before Init every switch reads as off
    uninitialised.switchers = {{SwitcherType::LIST, true}};
    EXPECT_FALSE(uninitialised.IsSwitcherOn(SwitcherType::LIST));
}

// Init registers switches in list order and stops at the first repeated type. Here indexes 0 and 1
// are registered, index 2 repeats CATEGORY, and index 3 is never reached, which leaves two
// entries.
TEST(SwitchLookup, ADuplicateTypeStopsTheBuildAndLaterSwitchesAreNotRegistered) {
    GameSettings settings;
    // The two CATEGORY switches have opposite values on purpose: reading true afterwards proves
    // that the duplicate did not overwrite the first.
    settings.switchers = {{SwitcherType::CATEGORY, true},
                          {SwitcherType::SHOP, true},
                          {SwitcherType::CATEGORY, false},
                          {SwitcherType::REVIEW, true}};
    const engine::Status built = settings.Init();
    ASSERT_FALSE(built);
    EXPECT_EQ(built.reason(),
              "a second switch of type CATEGORY at switchers[2] (the first is switchers[0]); it "
              "and the switches after it are not registered");
    EXPECT_TRUE(settings.IsSwitcherOn(SwitcherType::CATEGORY)) << "the first one stays";
    EXPECT_TRUE(settings.IsSwitcherOn(SwitcherType::SHOP));
    EXPECT_FALSE(settings.IsSwitcherOn(SwitcherType::REVIEW)) << "after the duplicate";
    EXPECT_EQ(settings.switcherDictionary.size(), 2u);

    // Removes the duplicate, so the list is now CATEGORY, SHOP, REVIEW. The lookup still holds
    // CATEGORY and SHOP from the failed build; if Init did not clear it, the first switch would
    // already be reported as a duplicate.
    settings.switchers.erase(settings.switchers.begin() + 2);
    ASSERT_TRUE(settings.Init()) << "a rebuild starts from an empty lookup";
    EXPECT_TRUE(settings.IsSwitcherOn(SwitcherType::REVIEW));
}

// Every multiple of the step above zero is a gate, and the unlock count opens gates from the
// lowest up. With step 5 and count 1, level 5 is open and 10, 15 and 20 stay locked; the levels
// between gates are never locked themselves.
TEST(CategoryRules, GatesLockEveryStepthLevelUntilOpened) {
    struct Case {
        std::int32_t step;
        std::int32_t unlockCount;
        std::vector<std::int32_t> locked;  // of levels 0 to 20
    };
    // With step 1 every level from 1 on is a gate, so a count of 3 opens levels 1 to 3 and 4 is
    // the first one locked. A step of zero or less means no gates, which also keeps zero from
    // being used as a divisor.
    const Case cases[] = {
        {5, 0, {5, 10, 15, 20}},
        {5, 1, {10, 15, 20}},
        {5, 2, {15, 20}},
        {10, 0, {10, 20}},
        {1, 3, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {0, 0, {}},  // no gates at all
        {-3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", count " << c.unlockCount);
        CategoryInfo category;
        category.levelUnlockStep = c.step;
        std::vector<std::int32_t> locked;
        // Level 0 is included because it is a multiple of any step and yet must stay open, or a
        // category could not be started.
        for (std::int32_t level = 0; level <= 20; ++level) {
            if (category.IsLevelLocked(level, c.unlockCount)) {
                locked.push_back(level);
            }
        }
        EXPECT_EQ(locked, c.locked);
    }
}

// The template is found by the remainder of the level by the number of templates: with three,
// level 3 gives the first again, 4 the second and 5 the third. This holds before unlimitLevel is
// set; the flag decides only whether a next level exists.
TEST(CategoryRules, TemplatesRepeatInAnUnlimitedCategory) {
    content_test::TempContent content;
    for (const char* name : {"a", "b", "c"}) {
        content.write(std::string("levels/") + name + ".json",
                      std::string(R"({"object": {"name": ")") + name + "\"}}");
    }
    auto runtime = content.runtime();
    auto& cache = runtime->system<engine::AssetCache>();
    CategoryInfo category;
    for (const char* name : {"levels/a.json", "levels/b.json", "levels/c.json"}) {
        category.levelObjects.push_back(cache.load<engine::Template>(name));
    }
    EXPECT_EQ(category.LevelTemplate(3), category.levelObjects[0]);
    EXPECT_EQ(category.LevelTemplate(4), category.levelObjects[1]);
    EXPECT_EQ(category.LevelTemplate(5), category.levelObjects[2]);
    // A negative level needs its own check, because in C++ the remainder of -1 by 3 is -1, which
    // is no index into the list.
    EXPECT_EQ(category.LevelTemplate(-1), nullptr);
    EXPECT_TRUE(category.HasNextLevel(1));
    // Level 2 is the last of three templates, counted from zero, so a limited category ends there.
    EXPECT_FALSE(category.HasNextLevel(2));
    category.unlimitLevel = true;
    EXPECT_TRUE(category.HasNextLevel(2));
    EXPECT_TRUE(category.HasNextLevel(100));
    // An empty list has to be caught before the remainder is taken, since that would divide by
    // zero.
    EXPECT_EQ(CategoryInfo{}.LevelTemplate(0), nullptr) << "a category without templates";
}

TEST(SettingsAsset, AnAssetThatSetsNothingHasTheDefaults) {
    content_test::TempContent content;
    // The asset names one category and sets nothing else in it, so the defaults of a nested record
    // are checked along with those of the settings themselves.
    content.write("settings.json", R"({"record": "GameSettings", "fields": {
        "gameCategory": [{"categoryName": "CATEGORY_A"}]}})");
    auto runtime = content.runtime();
    const auto settings = runtime->system<engine::AssetCache>().load<GameSettings>("settings.json");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->gameId, "");
    EXPECT_EQ(settings->mainSceneName, "Main");
    EXPECT_EQ(settings->gameSceneName, "Game");
    EXPECT_EQ(settings->unlockLevelPaymentConfig.paymentMethod, PaymentMethod::REWARDED_VIDEO);
    EXPECT_EQ(settings->skipLevelPaymentConfig.gameCurrencyIndex, 0);
    ASSERT_EQ(settings->gameCategory.size(), 1u);
    EXPECT_EQ(settings->gameCategory[0].levelUnlockStep, 5);
    EXPECT_FALSE(settings->gameCategory[0].unlimitLevel);
    EXPECT_EQ(settings->adsHostZhUrl, "http://127.0.0.1:8765/ads/update.php");
    // The English address is compared with the Chinese one instead of a second literal: by default
    // both languages use the same server. The spread addresses below follow the same pattern.
    EXPECT_EQ(settings->adsHostEnUrl, settings->adsHostZhUrl);
    EXPECT_EQ(settings->spreadHostZhUrl, "http://127.0.0.1:8765/spread/update.php");
    EXPECT_EQ(settings->spreadHostEnUrl, settings->spreadHostZhUrl);
    // References the asset leaves out stay null, so code using these settings must expect null for
    // a table, a config or a screen template.
    EXPECT_EQ(settings->dailyRewardSetting, nullptr);
    EXPECT_EQ(settings->adsConfig, nullptr);
    EXPECT_EQ(settings->marketInfo, nullptr);
    EXPECT_EQ(settings->maskScreenTemplate, nullptr);
    // Init succeeds on an empty switch list, and every feature is then off.
    EXPECT_TRUE(settings->Init());
    EXPECT_FALSE(settings->IsOn(SwitcherType::CATEGORY));
}

// The names are compared as one list, so a field that is added, removed, renamed or moved in the
// registration fails here. A new field must be entered in this list at the position where it is
// registered.
TEST(SettingsAsset, FieldsAreRegisteredInTheEditorsOrder) {
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find("GameSettings");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    for (const engine::FieldInfo& field : type->fields) {
        names.push_back(field.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"gameId",
                                               "mainSceneName",
                                               "gameSceneName",
                                               "confirmRemoveAdsScreenTemplate",
                                               "confirmRateScreenTemplate",
                                               "confirmReviewScreenTemplate",
                                               "dailyRewardScreenTemplate",
                                               "confirmSpinWheelScreenTemplate",
                                               "spinWheelScreenTemplate",
                                               "rewardScreenTemplate",
                                               "spreadViewScreenTemplate",
                                               "tutorialScreenTemplate",
                                               "maskScreenTemplate",
                                               "confirmUnlockLevelScreenTemplate",
                                               "unlockLevelPaymentConfig",
                                               "confirmSkipLevelScreenTemplate",
                                               "skipLevelPaymentConfig",
                                               "gameCategory",
                                               "switchers",
                                               "currencies",
                                               "shopItems",
                                               "dailyRewardSetting",
                                               "spinWheelSetting",
                                               "adsHostZhUrl",
                                               "adsHostEnUrl",
                                               "adsConfig",
                                               "adsChannel",
                                               "spreadHostZhUrl",
                                               "spreadHostEnUrl",
                                               "marketInfo",
                                               "spreadConfig"}));
}

// The game's own asset: two currencies with icons, its tables, its server on loopback.
TEST(SettingsAsset, TheGamesAssetLoadsWithItsCurrenciesTablesAndLocalServer) {
    // This runtime reads the game's real content instead of a temporary folder, so an edit to the
    // asset can fail this test without any change in code.
    auto runtime = testing_support::makeRuntime();
    const auto settings =
        runtime->system<engine::AssetCache>().load<GameSettings>("records/game_settings.json");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->Init());

    // Stops the test if the number is wrong. The spin wheel check further down relies on the same
    // 2, so a third currency means changing both places.
    ASSERT_EQ(settings->currencies.size(), 2u);
    for (const auto& currency : settings->currencies) {
        // The pointer is asserted first because the next line dereferences it; the check for a
        // valid picture then catches an icon that exists but holds no usable image.
        ASSERT_NE(currency.icon, nullptr) << currency.name;
        EXPECT_TRUE(currency.icon->valid()) << currency.name;
    }
    EXPECT_TRUE(settings->IsOn(SwitcherType::DAILY_REWARD));
    EXPECT_TRUE(settings->IsOn(SwitcherType::SPIN_WHEEL));
    EXPECT_TRUE(settings->IsOn(SwitcherType::SHOP)) << "the switch and a shop catalogue";
    // The catalogue: ids unique across it (they share the save), one default item per category.
    std::set<std::string> ids;
    for (const torvin::shop::ItemCategory& category : settings->shopItems) {
        int defaults = 0;
        for (const auto& item : category.items) {
            ASSERT_NE(item, nullptr) << category.name;
            // One set serves all categories, and insert reports false in `second` for an id
            // already in it. The same id in two different categories therefore fails too, not only
            // a repeat within one.
            EXPECT_TRUE(ids.insert(item->id).second) << item->id;
            defaults += item->defaultItem ? 1 : 0;
        }
        // Counts the default items instead of stopping at the first, so both none and two are
        // reported, with the category's name.
        EXPECT_EQ(defaults, 1) << category.name;
    }
    EXPECT_EQ(settings->shopItems.size(), 2u);
    EXPECT_FALSE(settings->IsOn(SwitcherType::DEBUG));
    EXPECT_EQ(settings->dailyRewardSetting->rewardCurrencies.size(), 7u);
    for (const auto& slot : settings->spinWheelSetting->rewardCurrencies) {
        // A weight of zero or less is not allowed for any slot, and the currency index must stay
        // below the two currencies asserted above.
        EXPECT_GT(slot.weight, 0);
        EXPECT_LT(slot.currencyIndex, 2);
    }
    ASSERT_NE(settings->adsConfig, nullptr);
    EXPECT_FALSE(settings->adsConfig->adsDatas.empty());
    // The list holds pointers to the settings' own strings, so one loop covers the ad, spread and
    // market addresses without copying them. marketInfo is dereferenced here, so the asset has to
    // provide it.
    for (const std::string* address :
         {&settings->adsHostZhUrl, &settings->adsHostEnUrl, &settings->spreadHostZhUrl,
          &settings->spreadHostEnUrl, &settings->marketInfo->marketUrl,
          &settings->marketInfo->marketWebUrl}) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. The prefix ends at the colon, so the port may change freely.
        EXPECT_EQ(address->rfind("http://127.0.0.1:", 0), 0u) << *address;
    }
    // The search for a slash starts at index 7, just past the scheme and its two slashes, and so
    // finds the one that ends host and port. What is left is the path, compared independently of
    // the port.
    EXPECT_EQ(settings->adsHostZhUrl.substr(settings->adsHostZhUrl.find('/', 7)),
              "/ads/update.php");
    EXPECT_EQ(settings->spreadHostEnUrl.substr(settings->spreadHostEnUrl.find('/', 7)),
              "/spread/update.php");
}

// The check walks the files of a content folder and lists what it finds without stopping at the
// first problem: one run has to report faults in four of the five files written here.
TEST(
    SettingsCheck,
    ReportsADuplicateSwitchADuplicateShopCategoryACategoryWithoutLevelsAndABrokenCustomSettingsFile) {
    content_test::TempContent content;
    // The second switch gives its type as a number and the first by name. Both forms reach the
    // same type, so the duplicate is found, and the message uses the name for both.
    content.write("records/game.json", R"({"record": "GameSettings", "fields": {"switchers": [
        {"type": "SHOP", "value": true}, {"type": 11, "value": false}]}})");
    // Category names are compared with their case: "guns" does not clash with "GUNS". Only the
    // third entry is reported, together with the index of the first one of that name.
    content.write("records/shop.json", R"({"record": "GameSettings", "fields": {"shopItems": [
        {"name": "GUNS", "items": []}, {"name": "guns", "items": []},
        {"name": "GUNS", "items": []}]}})");
    // Two different switches and nothing else: this file must not appear in the result, which
    // guards against false reports.
    content.write("records/fine.json", R"({"record": "GameSettings", "fields": {"switchers": [
        {"type": "SHOP", "value": true}, {"type": "LIST", "value": false}]}})");
    // A category without the levelObjects key and one with an empty list get the same message. The
    // template that category A names is not written to this folder and still brings no report, so
    // only the presence of entries is checked.
    content.write("records/levels.json", R"({"record": "GameSettings", "fields": {"gameCategory": [
        {"categoryName": "A", "levelObjects": ["templates/a.json"]}, {"categoryName": "B"},
        {"categoryName": "C", "levelObjects": []}]}})");
    // This file lies at the top of the folder, not under records, and has no record name. A wrong
    // value in it is reported with its path and the kind of value found.
    content.write("settings.json", R"({"adsConfig": {"version": 2, "adsDatas": 3}})");
    // The whole report is compared as one text, so an extra or missing problem fails as well. The
    // files come out in path order, levels before shop, although they were written the other way
    // round.
    EXPECT_EQ(content_test::describe(torvin::manager::checkSettingsFiles(content.root())),
              "records/game.json: $.fields.switchers[1].type: a second switch of type SHOP at "
              "switchers[1] (the first is switchers[0]); it and the switches after it are not "
              "registered\n"
              "records/levels.json: $.fields.gameCategory[1].levelObjects: the category has no "
              "level template: no level of it can be created\n"
              "records/levels.json: $.fields.gameCategory[2].levelObjects: the category has no "
              "level template: no level of it can be created\n"
              "records/shop.json: $.fields.shopItems[2].name: a second shop category named "
              "\"GUNS\" (the first is shopItems[0]); the shop cannot reach it\n"
              "settings.json: $.adsConfig.adsDatas: expected an array, found number\n");
}

}  // namespace
