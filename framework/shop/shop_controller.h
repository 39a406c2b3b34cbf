// ShopController: the shop panel of the main screen. Each time it becomes enabled it builds
// the category tabs under `categoryRoot` and the item list of the current category under
// `listRoot`; it keeps the current tab, the listed category and the item it last put in use,
// and offers the panel's two currency actions, unlocking a random item and watching a video.
//
// Tabs are named after their category and entries after their item's id (so a touch script
// reaches "Tabs/SHOP_GUNS" or "Items/OUTFIT_RED").
//
// Building (when enabled): the old tabs go; one tab per catalogue category, in order; the
// first tab whose category is notable is current, else the first tab. The listed category is
// the current tab's (a tab lists its own category's items), or, without tabs, the one listed
// last time or the first of the catalogue. Listing a category puts its first item in use
// when none of its items is, and shows the item in use in the preview.
//
// A picked entry puts its item in use only when the item is unlocked: a locked item is
// previewed, and is bought or unlocked there, never taken by a tap.
//
// Unlocking a random item draws among the listed category's locked items that a purchase
// can open (an item opened by its condition, such as sign-in days, is not for sale).
//
// Toasts are the localised text of a key raised through GameEvent.ToastPoped, when someone
// listens and the localisation manager exists. Without a shop manager the panel stays empty.
#pragma once

#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/shop/category_controller.h"
#include "framework/shop/item_controller.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace torvin::shop {

struct Item;
struct ItemCategory;

class ShopController : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::SceneObject> categoryRoot;
    engine::TemplateOf<CategoryController> categoryControllerTemplate;
    engine::Handle<engine::SceneObject> listRoot;
    engine::TemplateOf<ItemController> itemControllerTemplate;
    // The price of UnlockRandom, always in currency 0.
    std::int32_t unlockRandomPrice = 200;
    // What WatchVideo grants.
    std::int32_t watchVideoAward = 100;

    // ---- working ----
    std::vector<engine::Handle<CategoryController>> categoryControllers;
    std::vector<engine::Handle<ItemController>> itemControllers;
    engine::Handle<CategoryController> currentCategoryController;
    const Item* currentItem = nullptr;
    const ItemCategory* currentItemCategory = nullptr;

    // Moves the selection marks to `tab` and lists its category.
    void SelectCategory(CategoryController* tab);
    // Rebuilds the list with `category`'s items and puts the current item in use.
    void UpdateList(const ItemCategory* category);
    // Takes the current item out of use (when it is another) and puts `item` in use.
    void ActivateItem(const Item* item);
    // Spends unlockRandomPrice of currency 0 on a random locked item of the listed category.
    void UnlockRandom();
    // A rewarded video; when watched to the end, watchVideoAward of currency `index`.
    void WatchVideo(int index);
    // The toast of `key`.
    static void PopToast(std::string_view key);
    // Shows the item in use in the preview, through its entry.
    void PreviewCurrentItem();

    void onEnabled() override;
    void onDisabled() override;

private:
    void BuildTabs();
    void MarkSelected(CategoryController* tab);
};

}  // namespace torvin::shop
