// The shop's item model: the start of the shop manager over the save, the price and currency
// rules, the unlock conditions read at each query, the state changes and their notification,
// and the item states kept across runs on one data folder.
#include "framework/manager/game_settings.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/item_category.h"
#include "framework/shop/shop_manager.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using torvin::manager::GameSettings;
using torvin::manager::TorvinManager;
using torvin::save::GameSaveManager;
using torvin::shop::Item;
using torvin::shop::ItemCategory;
using torvin::shop::ItemPurchasable;
using torvin::shop::ItemUnlockable;
using torvin::shop::ItemUpgradable;
using torvin::shop::ShopManager;

// The catalogue of the tests: two categories of test-owned items, so a test can reach each
// kind by its own type.
struct Catalogue {
    Catalogue() {
        basic->id = "OUTFIT_BASIC";
        basic->defaultItem = true;
        fancy->id = "OUTFIT_FANCY";
        fancy->cost = 100;
        badge->id = "OUTFIT_BADGE";
        badge->type = ItemUnlockable::Type::LOGINS;
        badge->threshold = 3.0f;
        rifle->id = "GUN_RIFLE";
        rifle->basePrice = 100;
        rifle->growAmount = 50;
        rifle->scaleFactor = 10.0f;
    }

    std::shared_ptr<const GameSettings> settings() const {
        auto made = std::make_shared<GameSettings>();
        made->mainSceneName = "Main";
        made->shopItems.push_back(ItemCategory{.name = "OUTFITS", .items = {basic, fancy, badge}});
        made->shopItems.push_back(ItemCategory{.name = "GUNS", .items = {rifle}});
        return made;
    }

    std::shared_ptr<Item> basic = std::make_shared<Item>();
    std::shared_ptr<ItemPurchasable> fancy = std::make_shared<ItemPurchasable>();
    std::shared_ptr<ItemUnlockable> badge = std::make_shared<ItemUnlockable>();
    std::shared_ptr<ItemUpgradable> rifle = std::make_shared<ItemUpgradable>();
};

// One run of the game on a data folder with the catalogue: the hub starts on the first frame,
// the shop manager it makes binds the catalogue on the second (`start`, at once unless the
// test has something to set up in between).
struct ShopRun {
    ShopRun(const std::filesystem::path& data, const Catalogue& catalogue, bool startNow = true)
        : ShopRun(data, catalogue.settings(), startNow) {}
    ShopRun(const std::filesystem::path& data, std::shared_ptr<const GameSettings> settings,
            bool startNow = true) {
        runtime = testing_support::makeRuntimeWithData(data);
        runtime->scenes().add("Main", [](engine::Scene&) { return true; });
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = std::move(settings);
        runtime->finishBuilding(root);
        if (startNow) {
            start();
        }
    }
    void start() {
        runtime->runFrame();
        runtime->runFrame();
    }
    ~ShopRun() { testing_support::tearDownAndExpectNoHandlers(runtime); }

    static GameSaveManager& saves() { return *TorvinManager::gameSaveManager(); }
    static ShopManager& shop() { return *TorvinManager::shopManager(); }
    void setBalance(float value, int index = 0) { hub->GetCurrencySave(index)->value = value; }
    float balance(int index = 0) { return hub->GetCurrencySave(index)->value; }

    std::unique_ptr<engine::Runtime> runtime;
    TorvinManager* hub = nullptr;
};

// What happened while it lives: the ids Item::ItemUpdated carried, and the number of saves.
class Journal : public engine::Trackable {
public:
    Journal() {
        Item::ItemUpdated.subscribe(*this, this,
                                    [this](const Item& item) { updates.push_back(item.id); });
        GameSaveManager::OnDataSaved.subscribe(*this, this, [this] { ++saves; });
    }
    ~Journal() override {
        Item::ItemUpdated.unsubscribe(*this, this);
        GameSaveManager::OnDataSaved.unsubscribe(*this, this);
    }
    std::vector<std::string> updates;
    int saves = 0;
};

class ShopModelTest : public ::testing::Test {
protected:
    testing_support::TemporaryFolder data{"shop"};
    Catalogue catalogue;
};

TEST_F(ShopModelTest, StartBindsEveryItemAndPutsTheDefaultItemInUseAndSavesIt) {
    ShopRun run(data.path(), catalogue, false);
    Journal journal;
    run.start();
    ASSERT_NE(TorvinManager::shopManager(), nullptr);
    const auto* groups = run.shop().groupDictionary();
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_EQ(groups->at("OUTFITS").size(), 3u);
    EXPECT_EQ(catalogue.badge->category, "OUTFITS");
    EXPECT_EQ(catalogue.rifle->category, "GUNS");
    EXPECT_NE(catalogue.rifle->save, nullptr);

    // The default item: in use, unlocked, its "new" mark cleared, saved, announced once.
    EXPECT_TRUE(catalogue.basic->active());
    EXPECT_TRUE(catalogue.basic->unlocked());
    EXPECT_FALSE(catalogue.basic->notable());
    EXPECT_EQ(run.shop().FindActiveItem("OUTFITS"), catalogue.basic.get());
    EXPECT_EQ(journal.updates, std::vector<std::string>{"OUTFIT_BASIC"});
    EXPECT_EQ(journal.saves, 1);
    // A category without a default item stays without an item in use.
    EXPECT_EQ(run.shop().FindActiveItem("GUNS"), nullptr);
    EXPECT_EQ(run.shop().FindActiveItem("NO_SUCH_CATEGORY"), nullptr);
    EXPECT_EQ(run.shop().GetCategoryByName("GUNS"), &run.hub->shopItems()[1]);
    EXPECT_EQ(run.shop().GetCategoryByName("guns"), nullptr) << "names are case-sensitive";
    // The purchasable item is the first one still locked.
    EXPECT_EQ(run.shop().FindFirstLockedItem(), catalogue.fancy.get());
}

// What a prize gives away is an item unlocking opens: one that opens only by its condition
// ignores its unlocked flag, so giving it would pay nothing.
TEST_F(ShopModelTest, ThePrizeItemIsTheFirstLockedOneThatUnlockingOpens) {
    ShopRun run(data.path(), catalogue);
    catalogue.fancy->SetEnable(true, false);
    EXPECT_FALSE(catalogue.badge->unlocked());
    EXPECT_FALSE(catalogue.badge->CanBeGivenAway());
    EXPECT_EQ(run.shop().FindFirstLockedItem(), nullptr)
        << "the badge opens by sign-in days; the rifle is never locked";

    catalogue.fancy->SetEnable(false, false);
    EXPECT_EQ(run.shop().FindFirstLockedItem(), catalogue.fancy.get());
    catalogue.fancy->SetEnable(true, false);
    EXPECT_TRUE(catalogue.fancy->unlocked()) << "giving it away opens it";
}

TEST_F(ShopModelTest, TheHubMakesNoShopManagerForAnEmptyCatalogue) {
    auto settings = std::make_shared<GameSettings>();
    settings->mainSceneName = "Main";
    ShopRun run(data.path(), settings);
    EXPECT_EQ(TorvinManager::shopManager(), nullptr);
    EXPECT_EQ(run.hub->object().component<ShopManager>(), nullptr);
}

TEST_F(ShopModelTest, APurchaseNeedsTheTruncatedBalanceToReachThePrice) {
    ShopRun run(data.path(), catalogue);
    const ItemPurchasable& fancy = *catalogue.fancy;

    run.setBalance(99.9f);  // reads as 99
    Journal journal;
    EXPECT_FALSE(fancy.EnoughCurrency());
    EXPECT_FALSE(fancy.notable()) << "locked and not affordable";
    EXPECT_FALSE(fancy.Purchase());
    EXPECT_FLOAT_EQ(run.balance(), 99.9f);
    EXPECT_FALSE(fancy.unlocked());
    EXPECT_TRUE(journal.updates.empty());
    EXPECT_EQ(journal.saves, 0);

    run.setBalance(100.0f);
    EXPECT_TRUE(fancy.notable()) << "locked and affordable";
    EXPECT_TRUE(fancy.Purchase());
    EXPECT_FLOAT_EQ(run.balance(), 0.0f);
    EXPECT_TRUE(fancy.unlocked());
    EXPECT_TRUE(fancy.notable()) << "a bought item keeps its \"new\" mark";
    EXPECT_EQ(journal.updates, std::vector<std::string>{"OUTFIT_FANCY"});
    EXPECT_EQ(journal.saves, 1);

    // An item owned already is not paid for again.
    run.setBalance(500.0f);
    EXPECT_FALSE(fancy.Purchase());
    EXPECT_FLOAT_EQ(run.balance(), 500.0f);
}

TEST_F(ShopModelTest, UnlockConditionsAreReadFromTheSaveAtEveryQuery) {
    ShopRun run(data.path(), catalogue);
    ItemUnlockable& badge = *catalogue.badge;
    struct Case {
        ItemUnlockable::Type type;
        float threshold;
        float pref;   // the value of the pref "KILLS"
        int signIns;  // the save's sign-in days
        bool unlocked;
    };
    using Type = ItemUnlockable::Type;
    const Case cases[] = {
        {Type::USER_PREF, 3.0f, 3.0f, 0, false},  // strictly above
        {Type::USER_PREF, 3.0f, 3.5f, 0, true},
        {Type::USER_PREF, 3.0f, 2.0f, 9, false},
        {Type::LOGINS, 3.0f, 0.0f, 2, false},
        {Type::LOGINS, 3.0f, 0.0f, 3, true},  // from the third sign-in day on
        {Type::LOGINS, 3.0f, 0.0f, 4, true},
        {Type::PROGRESS, 1.0f, 9.0f, 9, false},
        {Type::PROGRESS, 0.0f, 0.0f, 0, true},
        {Type::STARS, 2.0f, 9.0f, 9, false},
    };
    badge.key = "KILLS";
    for (const Case& c : cases) {
        badge.type = c.type;
        badge.threshold = c.threshold;
        run.saves().GetUserPref("KILLS", 0.0f).value = c.pref;
        run.saves().GetPlayerLog().logTimes = c.signIns;
        EXPECT_EQ(badge.unlocked(), c.unlocked)
            << "type " << static_cast<int>(c.type) << ", threshold " << c.threshold << ", pref "
            << c.pref << ", sign-ins " << c.signIns;
    }
    // The entry's own flag plays no part.
    badge.type = Type::STARS;
    badge.save->unlocked = true;
    EXPECT_FALSE(badge.unlocked());
    EXPECT_FALSE(badge.notable());
}

TEST_F(ShopModelTest, AnUpgradeChargesThePriceOfTheCurrentLevelOnce) {
    ShopRun run(data.path(), catalogue);
    const ItemUpgradable& rifle = *catalogue.rifle;
    EXPECT_TRUE(rifle.unlocked()) << "upgradable items are always usable";
    ASSERT_EQ(rifle.level(), 1);
    EXPECT_EQ(rifle.cost(), 160);

    run.setBalance(159.9f);
    EXPECT_FALSE(rifle.notable());
    EXPECT_FALSE(rifle.Upgrade());
    EXPECT_EQ(rifle.level(), 1);

    run.setBalance(1000.0f);
    EXPECT_TRUE(rifle.notable());
    Journal journal;
    EXPECT_TRUE(rifle.Upgrade());
    EXPECT_FLOAT_EQ(run.balance(), 840.0f);
    EXPECT_EQ(rifle.level(), 2);
    EXPECT_EQ(rifle.cost(), 240);
    EXPECT_EQ(journal.updates, std::vector<std::string>{"GUN_RIFLE"});
    EXPECT_EQ(journal.saves, 1);
    EXPECT_TRUE(rifle.Upgrade());
    EXPECT_EQ(rifle.cost(), 340);
    EXPECT_FLOAT_EQ(run.balance(), 600.0f);
}

TEST_F(ShopModelTest, StateChangesAnnounceAndSaveOnlyWhenTheyChangeSomething) {
    ShopRun run(data.path(), catalogue);
    const Item& basic = *catalogue.basic;
    const ItemPurchasable& fancy = *catalogue.fancy;
    Journal journal;

    basic.SetActive(true, true);   // already in use
    fancy.SetEnable(false, true);  // already locked
    fancy.SetNotable(true, true);  // already marked
    EXPECT_TRUE(journal.updates.empty());
    EXPECT_EQ(journal.saves, 0);

    fancy.SetNotable(false, false);
    EXPECT_EQ(journal.saves, 0) << "no autosave asked";
    EXPECT_EQ(journal.updates, std::vector<std::string>{"OUTFIT_FANCY"});

    // Activating takes the category's active item out of use, unsaved, then saves once.
    journal.updates.clear();
    fancy.Activate();
    EXPECT_FALSE(basic.active());
    EXPECT_TRUE(fancy.active());
    EXPECT_TRUE(fancy.unlocked());
    EXPECT_EQ(run.shop().FindActiveItem("OUTFITS"), &fancy);
    EXPECT_EQ(journal.updates, (std::vector<std::string>{"OUTFIT_BASIC", "OUTFIT_FANCY"}));
    EXPECT_EQ(journal.saves, 1);
}

TEST_F(ShopModelTest, AnItemWithoutASaveEntryReadsEmptyAndIgnoresChanges) {
    ShopRun run(data.path(), catalogue);
    ItemPurchasable loose;
    loose.id = "LOOSE";
    loose.cost = 10;
    ItemUpgradable looseUpgrade;
    looseUpgrade.basePrice = 10;
    run.setBalance(100.0f);
    Journal journal;

    EXPECT_FALSE(loose.active());
    EXPECT_FALSE(loose.unlocked());
    EXPECT_FALSE(loose.notable());
    loose.SetActive(true, true);
    loose.SetEnable(true, true);
    loose.category = "OUTFITS";
    loose.Activate();
    EXPECT_TRUE(catalogue.basic->active()) << "the item in use stays in use";
    EXPECT_FALSE(loose.Purchase());
    EXPECT_EQ(looseUpgrade.level(), 0);
    EXPECT_FALSE(looseUpgrade.Upgrade());
    EXPECT_FLOAT_EQ(run.balance(), 100.0f) << "nothing paid for an unbound item";
    EXPECT_TRUE(journal.updates.empty());
    EXPECT_EQ(journal.saves, 0);
}

TEST_F(ShopModelTest, ItemStatesSurviveARestartOnOneDataFolder) {
    {
        ShopRun first(data.path(), catalogue);
        first.setBalance(1000.0f);
        ASSERT_TRUE(catalogue.fancy->Purchase());
        catalogue.fancy->Activate();
        ASSERT_TRUE(catalogue.rifle->Upgrade());
    }
    Catalogue fresh;
    ShopRun second(data.path(), fresh);
    EXPECT_TRUE(fresh.fancy->active());
    EXPECT_TRUE(fresh.fancy->unlocked());
    EXPECT_FALSE(fresh.fancy->notable());
    EXPECT_FALSE(fresh.basic->active()) << "a category with an item in use keeps it";
    EXPECT_TRUE(fresh.basic->unlocked());
    EXPECT_EQ(fresh.rifle->level(), 2);
    EXPECT_FLOAT_EQ(second.balance(), 1000.0f - 100.0f - 160.0f);
}

}  // namespace
