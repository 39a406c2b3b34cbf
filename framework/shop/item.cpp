#include "framework/shop/item.h"

#include "engine/content/registration.h"

namespace torvin::shop {
namespace {

const auto registeredEnums = [] {
    engine::registerEnum<ItemPurchasable::Type>("ItemPurchasable.Type",
                                                {{"PURCHASE", ItemPurchasable::Type::PURCHASE}});
    engine::registerEnum<ItemUnlockable::Type>("ItemUnlockable.Type",
                                               {{"PROGRESS", ItemUnlockable::Type::PROGRESS},
                                                {"STARS", ItemUnlockable::Type::STARS},
                                                {"USER_PREF", ItemUnlockable::Type::USER_PREF},
                                                {"LOGINS", ItemUnlockable::Type::LOGINS}});
    return true;
}();

const auto registeredAttribute = engine::registerRecord<Attribute>("Attribute")
                                     .field("sprite", &Attribute::sprite)
                                     .field("label", &Attribute::label)
                                     .field("value", &Attribute::value);

const auto registeredItem = engine::registerRecord<Item>("Item")
                                .field("id", &Item::id)
                                .field("defaultItem", &Item::defaultItem)
                                .field("sprite", &Item::sprite)
                                .field("attributes", &Item::attributes)
                                .field("itemTemplate", &Item::itemTemplate);

const auto registeredPurchasable = engine::registerRecord<ItemPurchasable>("ItemPurchasable")
                                       .inherits<Item>()
                                       .field("type", &ItemPurchasable::type)
                                       .field("currencyIndex", &ItemPurchasable::currencyIndex)
                                       .field("cost", &ItemPurchasable::cost);

const auto registeredUnlockable = engine::registerRecord<ItemUnlockable>("ItemUnlockable")
                                      .inherits<Item>()
                                      .field("type", &ItemUnlockable::type)
                                      .field("key", &ItemUnlockable::key)
                                      .field("threshold", &ItemUnlockable::threshold);

const auto registeredUpgradable = engine::registerRecord<ItemUpgradable>("ItemUpgradable")
                                      .inherits<Item>()
                                      .field("currencyIndex", &ItemUpgradable::currencyIndex)
                                      .field("basePrice", &ItemUpgradable::basePrice)
                                      .field("scaleFactor", &ItemUpgradable::scaleFactor)
                                      .field("growAmount", &ItemUpgradable::growAmount);

}  // namespace
}  // namespace torvin::shop
