/*
 * Draws one shop entry from its item and turns a press into a change of state. Setup stores the
 * item and fills icon and name, then UpdateState sets the marks and the level. A press runs
 * Select, which hands an unlocked item to the panel above it and then calls Activate, which raises
 * ItemSelected. Each enabled entry hears that and compares ids, so one raise moves the picked mark
 * from the old entry to the new. The item is held by raw pointer and must outlive its use here.
 */
#include "framework/shop/item_controller.h"

#include "engine/content/registration.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/shop_controller.h"
#include "framework/shop/shop_texts.h"
#include "framework/ui/click_sound.h"

namespace torvin::shop {
namespace {

const auto registered = engine::registerComponent<ItemController>("ItemController")
                            .field("icon", &ItemController::icon)
                            .field("activeMark", &ItemController::activeMark)
                            .field("lockedMark", &ItemController::lockedMark)
                            .field("notableMark", &ItemController::notableMark)
                            .field("selectMark", &ItemController::selectMark)
                            .field("levelLabel", &ItemController::levelLabel)
                            .field("nameLabel", &ItemController::nameLabel)
                            .operation("Select", &ItemController::Select)
                            .operation("Activate", &ItemController::Activate)
                            .operation("Deactivate", &ItemController::Deactivate);

void show(const engine::Handle<engine::SceneObject>& mark, bool shown) {
    if (engine::SceneObject* object = mark.get()) {
        object->setActive(shown);
    }
}

}  // namespace

engine::Notification<const Item&> ItemController::ItemSelected{"ItemController.ItemSelected"};

void ItemController::onFirstActive() {
    panel();
}

void ItemController::onEnabled() {
    Item::ItemUpdated.subscribe<&ItemController::OnItemUpdated>(this);
    ItemSelected.subscribe<&ItemController::OnItemSelected>(this);
}

void ItemController::onDisabled() {
    Item::ItemUpdated.unsubscribe<&ItemController::OnItemUpdated>(this);
    ItemSelected.unsubscribe<&ItemController::OnItemSelected>(this);
}

ShopController* ItemController::panel() {
    // A lookup that finds nothing is tried again at the next call, so an entry may be placed under
    // its panel after its first activation.
    if (!shopController) {
        shopController = object().componentInParent<ShopController>();
    }
    return shopController.get();
}

void ItemController::Setup(const Item* shown) {
    item = shown;
    if (engine::Image* picture = icon.get(); picture && shown && shown->sprite) {
        picture->setPicture(shown->sprite);
    }
    const auto* texts = manager::TorvinManager::localizationManager();
    if (engine::TextLabel* label = nameLabel.get(); label && texts && shown) {
        texts->ApplyFont(*label);
        label->setText(texts->GetLocalizedValue(shown->id));
    }
    // The picked mark follows ItemSelected alone and UpdateState leaves it untouched, so it is
    // cleared here.
    show(selectMark, false);
    UpdateState();
}

void ItemController::UpdateState() {
    if (!item) {
        return;
    }
    show(activeMark, item->active());
    show(lockedMark, !item->unlocked());
    const auto* texts = manager::TorvinManager::localizationManager();
    if (engine::TextLabel* label = levelLabel.get(); label && texts) {
        const auto* upgradable = dynamic_cast<const ItemUpgradable*>(item);
        texts->ApplyFont(*label);
        label->setText(upgradable ? FormatLocalized(*texts, "ITEM_LEVEL", upgradable->level())
                                  : std::string());
    }
    show(notableMark, item->notable());
}

void ItemController::Select() {
    ui::PlayForwardClick();
    // The panel is asked before Activate, so that the in-use mark and the listeners of
    // ItemSelected read the state after that call.
    if (item && item->unlocked()) {
        if (ShopController* shop = panel()) {
            shop->ActivateItem(item);
        }
    }
    Activate();
}

void ItemController::Activate() {
    if (!item) {
        return;
    }
    // A locked item is only previewed: it shows no in-use mark.
    show(activeMark, item->active());
    if (item->unlocked()) {
        // Changes the mark without asking for a save. The ItemUpdated it raises comes back through
        // OnItemUpdated, which redraws the notable mark.
        item->SetNotable(false, false);
    }
    ItemSelected.raise(*item);
}

void ItemController::Deactivate() {
    show(activeMark, false);
}

void ItemController::OnItemUpdated(const Item& other) {
    if (item && other.id == item->id) {
        UpdateState();
    }
}

void ItemController::OnItemSelected(const Item& other) {
    show(selectMark, item && other.id == item->id);
}

}  // namespace torvin::shop
