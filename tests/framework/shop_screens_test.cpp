// The shop panel, from its real template over a hub with a save, the localisation tables and
// the desktop host's ads: building tabs and list, the tab that lists its own category, picking
// a locked item (previewed, never taken for free), the preview's button (equip, buy, upgrade,
// with the "not enough" toast), the price colours, unlocking a random item, the video's
// coins, the 3D preview of the item in use and the shop's attention mark.
#include "engine/content/asset_cache.h"
#include "engine/content/template.h"
#include "engine/platform/desktop_activity.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group_control.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text_label.h"
#include "framework/bridge/ads_config.h"
#include "framework/localization/localization_file.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/game_event.h"
#include "framework/manager/game_settings.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save.h"
#include "framework/save/game_save_manager.h"
#include "framework/shop/category_controller.h"
#include "framework/shop/item.h"
#include "framework/shop/item_category.h"
#include "framework/shop/item_controller.h"
#include "framework/shop/item_preview.h"
#include "framework/shop/notable_mark.h"
#include "framework/shop/preview_controller.h"
#include "framework/shop/shop_controller.h"
#include "framework/shop/shop_manager.h"
#include "framework/ui/currency_label.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::DesktopAdEnding;
using torvin::manager::GameEvent;
using torvin::manager::GameSettings;
using torvin::manager::TorvinManager;
using torvin::shop::Item;
using torvin::shop::ItemCategory;
using torvin::shop::ItemController;
using torvin::shop::ItemPurchasable;
using torvin::shop::ItemUnlockable;
using torvin::shop::ItemUpgradable;
using torvin::shop::PreviewController;
using torvin::shop::ShopController;

// The price label is compared with these two values, white for a price the balance covers and red
// for one it doesn't, so a change of the panel's price colours has to be repeated here.
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kRed{0.95f, 0.25f, 0.22f, 1.0f};

// A template whose root is named `name`, with nothing else in it.
std::shared_ptr<const engine::Template> namedTemplate(const std::string& name) {
    engine::ContentFaults faults;
    // The name is pasted into the JSON as it is, so "Red Look" gives {"object": {"name": "Red
    // Look"}}; a name holding a quote or a backslash would break the text.
    return engine::Template::parse(R"({"object": {"name": ")" + name + "\"}}",
                                   "looks/" + name + ".json", faults);
}

// Outfits: a default, two bought ones (100 and 300 coins) and one opened on the third sign-in
// day. Guns: a plain one with no default and an upgradable one (160, 240, 340...).
struct Catalogue {
    // Runs after the default initialisers below have made the items, so each pointer is already
    // set. Items without an itemTemplate have no look to show; the stage test swaps only between
    // basic and red, which have one.
    Catalogue() {
        basic->id = "OUTFIT_BASIC";
        basic->defaultItem = true;
        basic->itemTemplate = namedTemplate("Basic Look");
        red->id = "OUTFIT_RED";
        red->cost = 100;
        red->itemTemplate = namedTemplate("Red Look");
        blue->id = "OUTFIT_BLUE";
        blue->cost = 300;
        gold->id = "OUTFIT_GOLD";
        gold->type = ItemUnlockable::Type::LOGINS;
        gold->threshold = 3.0f;
        // Neither gun is marked as default, so no gun is in use when the shop first opens. The
        // test of the guns' tab depends on that.
        pistol->id = "GUN_PISTOL";
        rifle->id = "GUN_RIFLE";
        // The prices the tests expect fit base + grow * level + scale * level squared: 100 + 50 +
        // 10 = 160 at level 1, 100 + 100 + 40 = 240 at level 2 and 100 + 150 + 90 = 340 at level
        // 3.
        rifle->basePrice = 100;
        rifle->growAmount = 50;
        rifle->scaleFactor = 10.0f;
        rifle->attributes = {{nullptr, "ATTRIBUTE_DAMAGE", 0.6f}};
    }
    // Shared pointers, because the settings hold the same objects: what the shop does to an item
    // is read back through these fields, and entries are matched to items by address.
    std::shared_ptr<Item> basic = std::make_shared<Item>();
    std::shared_ptr<ItemPurchasable> red = std::make_shared<ItemPurchasable>();
    std::shared_ptr<ItemPurchasable> blue = std::make_shared<ItemPurchasable>();
    std::shared_ptr<ItemUnlockable> gold = std::make_shared<ItemUnlockable>();
    std::shared_ptr<Item> pistol = std::make_shared<Item>();
    std::shared_ptr<ItemUpgradable> rifle = std::make_shared<ItemUpgradable>();
};

// One network with a single rewarded video entry, which is what the WatchVideo cases run on.
torvin::bridge::AdsConfig oneNetwork() {
    torvin::bridge::AdsConfig config;
    config.version = 1;
    torvin::bridge::AdsData network;
    network.key = "net";
    network.appid = "app";
    network.rewardedVideoAds = {1, {"v"}};
    config.adsDatas.push_back(network);
    return config;
}

// The hub (English texts, the desktop host ending every ad as `ending`) over the catalogue,
// and the real shop panel under a canvas, closed until `open`.
class ShopScreens : public ::testing::Test {
protected:
    // Builds everything a test needs and leaves the panel closed. It returns void because the
    // ASSERT macros require it, and hands its results over through the fields. Tables call it once
    // per case, so it must not count on anything left from an earlier run.
    void start(DesktopAdEnding ending = DesktopAdEnding::Watched) {
        // Each run starts from an empty data folder (a table's cases run one after another).
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        engine::RuntimeOptions options = testing_support::testOptions();
        options.dataDirectory = data.path();
        // The ending is captured by value, so the factory doesn't depend on this call's parameter
        // still being alive when the runtime uses it.
        options.nativeActivity = [ending](engine::NativeBridge& bridge) {
            return std::make_unique<engine::DesktopActivity>(bridge, ending);
        };
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        // An empty scene under the name given to mainSceneName below, so that the hub's main scene
        // exists without any content.
        runtime->scenes().add("Main", [](engine::Scene&) { return true; });
        auto settings = std::make_shared<GameSettings>();
        settings->mainSceneName = "Main";
        // The order gives the indexes used throughout: 0 is coins, the default of setBalance and
        // balance, and 1 is tickets, which the video test asks for.
        settings->currencies = {{.name = "coins"}, {.name = "tickets"}};
        settings->adsConfig = std::make_shared<torvin::bridge::AdsConfig>(oneNetwork());
        // Categories are listed in tab order: outfits become tabs()[0] and guns tabs()[1]. The
        // order inside a category is the order of the entries, so basic and pistol come first.
        settings->shopItems.push_back(ItemCategory{
            .name = "SHOP_OUTFITS", .items = {items.basic, items.red, items.blue, items.gold}});
        settings->shopItems.push_back(
            ItemCategory{.name = "SHOP_GUNS", .items = {items.pistol, items.rifle}});
        // The hub and its localisation child are made as building objects, so the settings and
        // text tables can be assigned before finishBuilding lets them start.
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = settings;
        auto& texts = runtime->createBuildingObject("Localization", &root)
                          .addComponent<torvin::localization::LocalizationManager>();
        texts.defaultyLanguage = torvin::localization::Language::ENGLISH;
        auto& cache = runtime->system<engine::AssetCache>();
        texts.localizationChineseSimplified =
            cache.load<torvin::localization::LocalizationFile>("texts/localization_zh.json");
        texts.localizationOthers =
            cache.load<torvin::localization::LocalizationFile>("texts/localization_en.json");
        runtime->finishBuilding(root);
        runtime->runFrames(3);  // the hub, then the shop manager's start and the ads' start
        // The event is reached through GameEvent and not through the runtime, and the handler
        // captures this fixture, so TearDown has to unsubscribe it. Toasts from the start-up
        // frames above are not recorded.
        GameEvent::ToastPoped.subscribe(
            toastListener, &toastListener,
            [this](const std::string& text) { toasts.push_back(text); });

        engine::SceneObject& canvas = runtime->createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        canvas.addComponent<engine::LayoutRect>();
        holder = &runtime->createObject("Shop", &canvas);
        holder->addComponent<engine::LayoutRect>().stretchToParent();
        // Closed before the template is copied in, so the panel is built under an inactive parent
        // and a test can still change balances and items before open().
        holder->setActive(false);
        const auto body = cache.load<engine::Template>("templates/shop/shop_panel.json");
        ASSERT_NE(body, nullptr);
        shop = body->makeCopy<ShopController>(*runtime, holder);
        ASSERT_NE(shop, nullptr);
        // The panel is still closed here, so the search passes true to take in inactive objects.
        // Lookups made after open() do without it.
        preview = shop->object().componentInChildren<PreviewController>(true);
        ASSERT_NE(preview, nullptr);
    }
    // The frames let the panel build its tabs, list and preview before a test looks at them.
    void open() {
        holder->setActive(true);
        runtime->runFrames(2);
    }
    void close() {
        holder->setActive(false);
        runtime->runFrame();
    }
    // Also called by hand at the end of each table case, after which the runtime is reset. The
    // framework then calls it once more, and the null check makes that last call skip the runtime.
    // Unsubscribing comes first, so the fixture's own handler is gone when leftover handlers are
    // checked for.
    void TearDown() override {
        GameEvent::ToastPoped.unsubscribe(toastListener, &toastListener);
        if (runtime) {
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }

    // Writes the save's value directly instead of going through UpdateCurrency, so tests set the
    // balance before the pick, press or activation that has to read it.
    void setBalance(float value, int index = 0) { hub->GetCurrencySave(index)->value = value; }
    float balance(int index = 0) { return hub->GetCurrencySave(index)->value; }
    // Collected afresh on each call, since switching tabs or reopening changes the list. Don't
    // keep the pointers across such a step.
    std::vector<ItemController*> entries() const {
        return shop->listRoot->componentsInChildren<ItemController>();
    }
    // Finds the entry by the item's address, so the item must belong to the category listed at
    // that moment.
    ItemController& entry(const Item& item) {
        for (ItemController* shown : entries()) {
            if (shown->item == &item) {
                return *shown;
            }
        }
        // An ASSERT can't be used in a function that returns a reference, so a missing entry is
        // recorded as a failure and the first entry stands in. That needs a list with at least one
        // entry.
        ADD_FAILURE() << "no entry for " << item.id;
        return *entries().front();
    }
    std::vector<torvin::shop::CategoryController*> tabs() const {
        return shop->categoryRoot->componentsInChildren<torvin::shop::CategoryController>();
    }
    // Taps an entry, then lets the frame end.
    void pick(const Item& item) {
        entry(item).object().component<engine::Button>()->click();
        runtime->runFrame();
    }
    // Presses the preview's action button as a finger would (nothing while it is off).
    void pressAction() {
        engine::Button& button = *preview->button;
        if (button.interactable()) {
            button.click();
        }
        runtime->runFrame();
    }
    std::string caption() const { return preview->buttonLabel->text(); }
    std::string cost() const { return preview->costLabel->text(); }

    // Fields are destroyed in reverse order, so the folder and the items, declared before the
    // runtime, outlive it.
    testing_support::TemporaryFolder data{"shop-screens"};
    Catalogue items;
    std::unique_ptr<engine::Runtime> runtime;
    // These four point into objects owned by the runtime. They are valid from start() until the
    // runtime is reset, and the next start() sets them again.
    TorvinManager* hub = nullptr;
    engine::SceneObject* holder = nullptr;
    ShopController* shop = nullptr;
    PreviewController* preview = nullptr;
    // Serves as both arguments that identify the toast subscription, so unsubscribe has to be
    // given the same object.
    engine::Trackable toastListener;
    std::vector<std::string> toasts;
};

TEST_F(ShopScreens, OpeningListsTheFirstTabsItemsAndPreviewsTheItemInUse) {
    start();
    open();
    // The count is asserted and not merely expected, because the lines below index into the tabs.
    ASSERT_EQ(tabs().size(), 2u);
    EXPECT_TRUE(tabs()[0]->selected);
    EXPECT_FALSE(tabs()[0]->button->interactable()) << "the selected tab's button is off";
    EXPECT_TRUE(tabs()[1]->button->interactable());
    // Locked outfits are listed too: all four appear although only the default one is unlocked.
    ASSERT_EQ(entries().size(), 4u);
    EXPECT_EQ(entries()[0]->nameLabel->text(), "Field Jacket");
    EXPECT_TRUE(entry(*items.basic).activeMark->activeFlag());
    EXPECT_TRUE(entry(*items.red).lockedMark->activeFlag());
    EXPECT_FALSE(entry(*items.basic).lockedMark->activeFlag());

    // The item in use, previewed: "ACTIVATED" on a button that is off, no price.
    EXPECT_EQ(preview->item, items.basic.get());
    EXPECT_EQ(preview->titleLabel->text(), "Field Jacket");
    EXPECT_EQ(caption(), "In Use");
    EXPECT_FALSE(preview->button->interactable());
    // The price group is hidden by its alpha, so its visibility is read from there and not from an
    // active flag.
    EXPECT_EQ(preview->costGroup->alpha(), 0.0f);
    EXPECT_TRUE(entry(*items.basic).selectMark->activeFlag());
    EXPECT_FALSE(entry(*items.red).selectMark->activeFlag());
}

TEST_F(ShopScreens, ATabListsItsOwnCategoryAndPutsItsFirstItemInUseWhenNoneIs) {
    start();
    open();
    tabs()[1]->button->click();
    runtime->runFrame();
    EXPECT_TRUE(tabs()[1]->selected);
    EXPECT_FALSE(tabs()[0]->selected);
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(entries()[0]->item, items.pistol.get());
    // The panel must point at the hub's own category and not at a copy, hence the comparison of
    // addresses.
    EXPECT_EQ(shop->currentItemCategory, &hub->shopItems()[1]);
    // No gun was in use: the first one of the list goes in use, which unlocks it.
    EXPECT_TRUE(items.pistol->active());
    EXPECT_TRUE(items.pistol->unlocked());
    EXPECT_EQ(preview->item, items.pistol.get());
    EXPECT_TRUE(items.basic->active()) << "the other category's item stays in use";
}

TEST_F(ShopScreens, ReopeningSelectsTheFirstNotableTabOrElseTheFirst) {
    // With 0 coins the rifle's next level can't be afforded, so the pistol given away below is the
    // only thing that makes the guns' tab notable.
    start();
    open();
    close();
    // A gun given away keeps its "new" mark: the guns' tab deserves a look.
    items.pistol->SetEnable(true, false);
    open();
    EXPECT_TRUE(tabs()[1]->selected);
    // The mark is still on although listing the guns has already put the pistol in use. The effect
    // of that shows at the next opening, which goes back to the first tab.
    EXPECT_TRUE(tabs()[1]->notableMark->activeFlag());
    EXPECT_FALSE(tabs()[0]->notableMark->activeFlag());
    EXPECT_EQ(entries().size(), 2u) << "the notable tab's items are listed";
    close();
    open();  // nothing notable any more: the pistol went in use when it was listed
    EXPECT_TRUE(tabs()[0]->selected);
    EXPECT_EQ(entries().size(), 4u);
}

TEST_F(ShopScreens, PickingALockedItemPreviewsItAndNeverPutsItInUse) {
    start();
    open();
    pick(*items.red);
    EXPECT_FALSE(items.red->active());
    EXPECT_FALSE(items.red->unlocked());
    EXPECT_TRUE(items.basic->active());
    EXPECT_FALSE(entry(*items.red).activeMark->activeFlag()) << "no in-use mark on it";
    EXPECT_TRUE(entry(*items.red).selectMark->activeFlag());
    EXPECT_EQ(preview->item, items.red.get());
    EXPECT_EQ(caption(), "Unlock");
    EXPECT_TRUE(preview->button->interactable());

    EXPECT_EQ(preview->hintLabel->text(), "");

    // An item opened by its condition only: nothing to press, no caption, a hint.
    pick(*items.gold);
    EXPECT_FALSE(items.gold->active());
    EXPECT_EQ(caption(), "");
    EXPECT_FALSE(preview->button->interactable());
    // The 3 comes from gold's threshold of 3.0f, shown without decimals.
    EXPECT_EQ(preview->hintLabel->text(), "Sign in on 3 days to get it");

    // An unlocked item picked in the list goes in use.
    items.blue->SetEnable(true, false);
    // The same tap that only previewed red now equips blue. The difference is that blue is
    // unlocked: SetEnable(true, false) unlocks an item without putting it in use.
    pick(*items.blue);
    EXPECT_TRUE(items.blue->active());
    EXPECT_FALSE(items.basic->active());
    EXPECT_EQ(caption(), "In Use");
}

TEST_F(ShopScreens, ThePreviewsButtonBuysALockedItemThenEquipsIt) {
    start();
    open();
    pick(*items.red);
    pressAction();  // 0 coins
    EXPECT_EQ(toasts, std::vector<std::string>{"Not enough coins!"});
    EXPECT_FALSE(items.red->unlocked());
    EXPECT_EQ(balance(), 0.0f);

    // Red costs 100, so 130 leaves 30. The remainder would reveal a second charge when the next
    // press equips the item.
    setBalance(130.0f);
    pick(*items.red);
    pressAction();
    EXPECT_TRUE(items.red->unlocked());
    EXPECT_FALSE(items.red->active()) << "bought, not yet in use";
    EXPECT_EQ(balance(), 30.0f);
    EXPECT_FALSE(entry(*items.red).lockedMark->activeFlag());
    EXPECT_EQ(caption(), "Use");
    EXPECT_EQ(preview->costGroup->alpha(), 0.0f);

    // No new pick in between: after the purchase the same button has changed from "Unlock" to
    // "Use", and this press equips.
    pressAction();
    EXPECT_TRUE(items.red->active());
    EXPECT_FALSE(items.basic->active());
    EXPECT_TRUE(entry(*items.red).activeMark->activeFlag());
    EXPECT_FALSE(entry(*items.basic).activeMark->activeFlag());
    EXPECT_EQ(caption(), "In Use");
    EXPECT_FALSE(preview->button->interactable());
    EXPECT_EQ(balance(), 30.0f) << "equipping costs nothing";
    // The one toast is the refusal from the first press, since the list isn't cleared within a
    // test. Buying and equipping add none.
    EXPECT_EQ(toasts.size(), 1u);

    // Picking the old item again in the list puts it back in use: one item in use at a time.
    pick(*items.basic);
    EXPECT_TRUE(items.basic->active());
    EXPECT_FALSE(items.red->active());
}

TEST_F(ShopScreens, ThePreviewsButtonUpgradesAnUpgradableItemAtTheCurrentLevelsPrice) {
    start();
    open();
    tabs()[1]->button->click();
    runtime->runFrame();
    // 200 pays the first upgrade at 160 and leaves 40, which is short of the 240 asked for the
    // next one. One balance thus covers both the upgrade and the refusal.
    setBalance(200.0f);
    pick(*items.rifle);
    EXPECT_EQ(caption(), "Upgrade");
    EXPECT_EQ(cost(), "160");
    EXPECT_EQ(preview->costLabel->color(), kWhite);
    EXPECT_EQ(entry(*items.rifle).levelLabel->text(), "Lv. 1");
    // The level row, then the attribute's bar.
    const auto levels = preview->valueRoot->componentsInChildren<engine::TextLabel>();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->text(), "+1%");

    pressAction();
    EXPECT_EQ(items.rifle->level(), 2);
    EXPECT_EQ(balance(), 40.0f);
    EXPECT_EQ(cost(), "240") << "the next level's price";
    EXPECT_EQ(preview->costLabel->color(), kRed);
    EXPECT_EQ(entry(*items.rifle).levelLabel->text(), "Lv. 2");
    EXPECT_TRUE(toasts.empty());

    // A red price doesn't switch the button off: the press goes through and is answered with the
    // toast, while level and balance stay as they were.
    pressAction();
    EXPECT_EQ(toasts, std::vector<std::string>{"Not enough coins!"});
    EXPECT_EQ(items.rifle->level(), 2);
    EXPECT_EQ(balance(), 40.0f);
}

TEST_F(ShopScreens, APriceIsWhiteWhenTheBalancePaysItAndRedOtherwise) {
    start();
    open();
    // The boundary for a price of 100: exactly 100 pays it, while 99.9 is still too little and
    // must not be rounded up.
    const struct {
        float balance;
        engine::Color colour;
    } cases[] = {{0.0f, kRed}, {99.9f, kRed}, {100.0f, kWhite}, {5000.0f, kWhite}};
    for (const auto& c : cases) {
        setBalance(c.balance);
        // Picked again for each balance, so that the preview works out its colour anew. Red is
        // never bought here and keeps its price of 100 throughout.
        pick(*items.red);
        EXPECT_EQ(cost(), "100");
        EXPECT_EQ(preview->costGroup->alpha(), 1.0f);
        EXPECT_EQ(preview->costLabel->color(), c.colour) << "balance " << c.balance;
    }
}

// CostText is static, so this needs neither the fixture nor a runtime. The cases sit on both sides
// of the first separator (999 and 1,000), go up to two separators and check that a minus sign
// stays in front of the digits.
TEST(ShopPriceText, GroupsThousandsWithoutDecimals) {
    const struct {
        std::int32_t cost;
        const char* text;
    } cases[] = {{0, "0"},          {999, "999"},           {1000, "1,000"},
                 {12500, "12,500"}, {1234567, "1,234,567"}, {-1500, "-1,500"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewController::CostText(c.cost), c.text);
    }
}

TEST_F(ShopScreens, UnlockRandomSpendsItsPriceOnOneLockedItemOfTheListedCategory) {
    struct Case {
        const char* what;
        float balance;
        bool othersOpen;  // the two bought outfits are unlocked already
        float left;
        int unlocked;  // of the two bought outfits
        std::vector<std::string> toasts;
    };
    // The rows take the price of a random unlock to be 200: a balance of 200 ends at 0, and 199.5
    // is refused and left whole. The last row has coins enough, so its toast can only come from
    // having nothing left to sell.
    const std::vector<Case> cases{
        {"exactly the price", 200.0f, false, 0.0f, 1, {}},
        {"half a coin short", 199.5f, false, 199.5f, 0, {"Not enough coins!"}},
        // The outfit opened by sign-in days is not for sale: nothing left to unlock.
        {"nothing left to unlock", 500.0f, true, 500.0f, 2, {"You have unlocked every item!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        if (c.othersOpen) {
            items.red->SetEnable(true, false);
            items.blue->SetEnable(true, false);
        }
        open();
        setBalance(c.balance);
        shop->UnlockRandom();
        runtime->runFrame();
        EXPECT_EQ(balance(), c.left);
        // Which of the two outfits gets unlocked is left to chance, so the test counts them: 1
        // means exactly one was opened, whichever it was.
        EXPECT_EQ(int(items.red->unlocked()) + int(items.blue->unlocked()), c.unlocked);
        EXPECT_FALSE(items.gold->unlocked());
        EXPECT_EQ(toasts, c.toasts);
        // Each case ends with the whole cleanup, because the framework calls TearDown only once
        // per test. Without it the next case would inherit the old runtime and the recorded
        // toasts.
        TearDown();
        runtime.reset();
        toasts.clear();
        // New item objects, so nothing this case did to the old ones reaches the next. The
        // following start() puts the new pointers into its settings.
        items = Catalogue();
    }
}

TEST_F(ShopScreens, AWatchedVideoPaysTheAwardInTheCurrencyAsked) {
    const struct {
        const char* what;
        DesktopAdEnding ending;
        float coins;
        float tickets;
        std::vector<std::string> toasts;
    } cases[] = {
        {"watched", DesktopAdEnding::Watched, 0.0f, 100.0f, {}},
        {"closed early",
         DesktopAdEnding::ClosedEarly,
         0.0f,
         0.0f,
         {"Watch the whole video to get your reward."}},
        {"no video",
         DesktopAdEnding::NeverReady,
         0.0f,
         0.0f,
         {"No video available right now. Please try again later."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.ending);
        open();
        // The argument is the currency's index, here 1 for tickets. The frames after it give the
        // ad time to end and its result time to arrive.
        shop->WatchVideo(1);
        runtime->runFrames(3);
        EXPECT_EQ(balance(0), c.coins);
        EXPECT_EQ(balance(1), c.tickets);
        EXPECT_EQ(toasts, c.toasts);
        TearDown();
        runtime.reset();
        toasts.clear();
        items = Catalogue();
    }
}

TEST_F(ShopScreens, TheBalanceFollowsTheCoins) {
    start();
    // Set before opening, so the label starts out at 250 instead of having to animate up to it.
    setBalance(250.0f);
    open();
    // This local hides the fixture's balance() helper for the rest of the test.
    auto* balance = shop->object().componentInChildren<torvin::currency::ui::CurrencyLabel>();
    ASSERT_NE(balance, nullptr) << "the panel shows the coins through one balance label";
    EXPECT_EQ(balance->currencyLabel->text(), "250");
    // Goes through the hub, unlike setBalance, because the label has to follow a change made while
    // the panel is open: 250 - 200 = 50.
    hub->UpdateCurrency(-200, 0);
    runtime->runFrames(30);  // the label's two halves of animation
    EXPECT_EQ(balance->currencyLabel->text(), "50");
}

TEST_F(ShopScreens, TheStageShowsTheOutfitInUseAndTheMarkFollowsTheShop) {
    start();
    // A lambda called on the spot, which picks the preview of the outfits by its category name.
    // The panel is still closed, so inactive objects are included in the search.
    auto* previewOfOutfits = [&]() -> torvin::shop::ItemPreview* {
        for (auto* shown : shop->object().componentsInChildren<torvin::shop::ItemPreview>(true)) {
            if (shown->categoryName == "SHOP_OUTFITS") {
                return shown;
            }
        }
        return nullptr;
    }();
    ASSERT_NE(previewOfOutfits, nullptr);
    open();
    engine::SceneObject& root = *previewOfOutfits->itemRoot;
    ASSERT_EQ(root.childCount(), 1u);
    EXPECT_EQ(root.child(0).name(), "Basic Look");

    setBalance(100.0f);
    pick(*items.red);
    pressAction();  // bought
    pressAction();  // in use
    // Still one child: the new look has replaced the old one and was not added beside it.
    ASSERT_EQ(root.childCount(), 1u);
    EXPECT_EQ(root.child(0).name(), "Red Look");

    // The mark: shown while something deserves a look (the next gun level is affordable).
    engine::SceneObject& badge = runtime->createObject("Badge");
    // The picture is what the mark switches on and off, so the test reads its enabled state and
    // not the badge's own active flag.
    auto& picture = badge.addComponent<engine::Image>();
    badge.addComponent<torvin::shop::NotableMark>();
    // The badge is switched off and on around each change of balance, since setBalance writes only
    // the save. No frame is run in between, so activation alone has to bring the mark up to date.
    badge.setActive(false);
    setBalance(0.0f);
    badge.setActive(true);
    EXPECT_FALSE(picture.enabled());
    badge.setActive(false);
    // Exactly the rifle's price at level 1, the smallest balance that makes its upgrade
    // affordable.
    setBalance(160.0f);
    badge.setActive(true);
    EXPECT_TRUE(picture.enabled());
}

}  // namespace
