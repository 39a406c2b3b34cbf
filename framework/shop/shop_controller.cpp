/*
 * Fills the shop panel from the catalogue and carries out the choices made on it. Enabling runs
 * BuildTabs, which settles the current category, then UpdateList, which makes the entries, settles
 * currentItem and hands it to ActivateItem and PreviewCurrentItem. Picking a tab goes through
 * SelectCategory into the same UpdateList. currentItem and currentItemCategory are plain pointers
 * into the catalogue, so the catalogue must stay in place while the panel holds them. The currency
 * actions change the balance through the hub and do not rebuild the list.
 */
#include "framework/shop/shop_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "framework/bridge/ads_manager.h"
#include "framework/bridge/video_toast.h"
#include "framework/manager/constants.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/item_category.h"
#include "framework/shop/shop_manager.h"
#include "framework/ui/list_buttons.h"

#include <algorithm>
#include <string>

namespace torvin::shop {
namespace {

using manager::Constants;
using manager::TorvinManager;

// The name "PreviewCurrentItem" is also the one given to callLater and cancelCallsLater below, so
// the strings must change together.
const auto registered =
    engine::registerComponent<ShopController>("ShopController")
        .field("categoryRoot", &ShopController::categoryRoot)
        .field("categoryControllerTemplate", &ShopController::categoryControllerTemplate)
        .field("listRoot", &ShopController::listRoot)
        .field("itemControllerTemplate", &ShopController::itemControllerTemplate)
        .field("unlockRandomPrice", &ShopController::unlockRandomPrice)
        .field("watchVideoAward", &ShopController::watchVideoAward)
        .operation("UnlockRandom", &ShopController::UnlockRandom)
        .operation("WatchVideo", &ShopController::WatchVideo)
        .operation("PreviewCurrentItem", &ShopController::PreviewCurrentItem);

// The catalogue; empty without a shop manager.
const std::vector<ItemCategory>& catalogue() {
    // Static, because the function returns a reference that has to stay valid after the call.
    static const std::vector<ItemCategory> none;
    const ShopManager* shop = TorvinManager::shopManager();
    return shop ? shop->shopItems() : none;
}

}  // namespace

void ShopController::onEnabled() {
    if (categoryRoot && categoryControllerTemplate) {
        BuildTabs();
    }
    // Reached with no category only when no tab set one and none is kept from an earlier enabling.
    if (!currentItemCategory && !catalogue().empty()) {
        currentItemCategory = &catalogue().front();
    }
    if (currentItemCategory) {
        UpdateList(currentItemCategory);
    }
    // The preview and the entries below the panel are enabled after it: they hear the item
    // in use once the activation is over.
    callLater("PreviewCurrentItem", 0.0);
}

void ShopController::onDisabled() {
    cancelCallsLater("PreviewCurrentItem");
}

void ShopController::BuildTabs() {
    ui::destroyButtonsUnder<CategoryController>(categoryRoot);
    categoryControllers.clear();
    // Cleared before the loop, because an empty handle is what lets the first notable category
    // claim the current tab.
    currentCategoryController.reset();
    if (!TorvinManager::shopManager()) {
        return;
    }
    for (const ItemCategory& category : catalogue()) {
        CategoryController* tab =
            categoryControllerTemplate.makeCopy(runtime(), categoryRoot.get());
        if (!tab) {
            continue;
        }
        ui::placeAtOrigin(tab->object());
        // Named after what it shows, so that a touch script reaches it by its path.
        tab->object().setName(category.name);
        tab->shopController = this;
        tab->Setup(&category);
        categoryControllers.emplace_back(tab);
        // With categories A (not notable), B and C (both notable), B becomes current: C finds the
        // handle already set.
        if (!currentCategoryController && category.notable()) {
            currentCategoryController = tab;
        }
    }
    if (!currentCategoryController && !categoryControllers.empty()) {
        currentCategoryController = categoryControllers.front();
    }
    if (CategoryController* tab = currentCategoryController.get()) {
        MarkSelected(tab);
        currentItemCategory = tab->category;
    }
}

// A null tab only clears the selection mark; the listed category and its entries stay as they are.
void ShopController::SelectCategory(CategoryController* tab) {
    MarkSelected(tab);
    if (tab && tab->category) {
        currentItemCategory = tab->category;
        UpdateList(currentItemCategory);
    }
}

// The old tab is unmarked before the new one is marked. BuildTabs passes the tab that is already
// current, which is unmarked and marked again; the reverse order would leave it unmarked.
void ShopController::MarkSelected(CategoryController* tab) {
    if (CategoryController* current = currentCategoryController.get()) {
        current->SetUnselected();
    }
    currentCategoryController = tab;
    if (tab) {
        tab->SetSelected();
    }
}

void ShopController::UpdateList(const ItemCategory* category) {
    ui::destroyButtonsUnder<ItemController>(listRoot);
    itemControllers.clear();
    if (!category) {
        return;
    }
    const Item* firstActive = nullptr;
    for (const std::shared_ptr<const Item>& item : category->items) {
        if (!item) {
            continue;
        }
        ItemController* entry = itemControllerTemplate.makeCopy(runtime(), listRoot.get());
        if (!entry) {
            continue;
        }
        ui::placeAtOrigin(entry->object());
        entry->object().setName(item->id);
        entry->shopController = this;
        entry->Setup(item.get());
        itemControllers.emplace_back(entry);
        if (!firstActive && item->active()) {
            firstActive = item.get();
        }
    }
    if (firstActive) {
        // currentItem is set before ActivateItem runs, so the first test there finds the same item
        // and skips it. That way, listing another category does not take the previous category's
        // item out of use.
        currentItem = firstActive;
    } else if (!itemControllers.empty()) {
        currentItem = itemControllers.front()->item;
    }
    if (currentItem) {
        ActivateItem(currentItem);
        PreviewCurrentItem();
    }
}

// Keeps one item in use per category when a new one is picked. If currentItem is A, the preview
// has since put B in use and C is picked, A is switched off first, then FindActiveItem returns B,
// which is switched off too, and C goes in use. A null item just takes the current one out of use
// and leaves none current.
void ShopController::ActivateItem(const Item* item) {
    if (currentItem && currentItem != item) {
        currentItem->SetActive(false, false);
    }
    // The preview's own Activate may have put another item of the category in use since.
    const ShopManager* shop = TorvinManager::shopManager();
    if (const Item* inUse = shop && item ? shop->FindActiveItem(item->category) : nullptr;
        inUse && inUse != item) {
        inUse->SetActive(false, false);
    }
    currentItem = item;
    if (item) {
        item->SetActive(true, true);
    }
}

void ShopController::PreviewCurrentItem() {
    for (const engine::Handle<ItemController>& entry : itemControllers) {
        // The handle is tested first, since an entry may be gone by the time the delayed call
        // runs. If no entry shows currentItem, nothing happens.
        if (entry && entry->item == currentItem) {
            entry->Activate();
            return;
        }
    }
}

// Candidates are gathered before the balance is looked at, so a player with nothing left to unlock
// is told that, even when short of coins. Nothing is charged on either early return.
void ShopController::UnlockRandom() {
    std::vector<const Item*> locked;
    if (currentItemCategory) {
        for (const std::shared_ptr<const Item>& item : currentItemCategory->items) {
            // An item opened by its condition cannot be opened by a draw: buying one would
            // spend the price on nothing.
            if (item && item->CanBeGivenAway()) {
                locked.push_back(item.get());
            }
        }
    }
    if (locked.empty()) {
        PopToast(Constants::LOCALIZATION_KEY_ALL_ITEM_UNLOCKED);
        return;
    }
    TorvinManager* hub = TorvinManager::instance();
    // A balance equal to the price is enough: with a price of 200, 200 pays and 199 gets the
    // toast.
    if (!hub || hub->GetCurrency(0) < unlockRandomPrice) {
        PopToast(Constants::LOCALIZATION_KEY_NOT_ENOUGH_COIN);
        return;
    }
    // The draw relies on range leaving out its upper bound: three locked items must give index 0,
    // 1 or 2. The list is known not to be empty here.
    const Item* drawn = locked[static_cast<std::size_t>(
        runtime().random().range(0, static_cast<int>(locked.size())))];
    hub->UpdateCurrency(-unlockRandomPrice, 0);
    drawn->SetEnable(true, true);
}

void ShopController::WatchVideo(int index) {
    bridge::AdsManager* ads = TorvinManager::adsManager();
    if (!ads || !ads->IsRewardedVideoAdReady(0)) {
        PopToast(Constants::LOCALIZATION_KEY_NO_VIDEO);
        return;
    }
    // Copied into a local so that the callback captures two numbers and not the panel, which may
    // be gone when the video ends. The hub is looked up again at that moment for the same reason.
    const std::int32_t award = watchVideoAward;
    ads->ShowRewardedVideoAd(
        [award, index](bool rewarded) {
            if (!rewarded) {
                PopToast(Constants::LOCALIZATION_KEY_VIDEO_NOT_FINISH);
                return;
            }
            if (TorvinManager* hub = TorvinManager::instance()) {
                hub->UpdateCurrency(award, index);
            }
        },
        0);
}

void ShopController::PopToast(std::string_view key) {
    bridge::PopVideoToast(key);
}

}  // namespace torvin::shop
