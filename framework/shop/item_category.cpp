#include "framework/shop/item_category.h"

#include "engine/content/registration.h"

namespace torvin::shop {
namespace {

const auto registeredCategory = engine::registerRecord<ItemCategory>("ItemCategory")
                                    .field("name", &ItemCategory::name)
                                    .field("sprite", &ItemCategory::sprite)
                                    .field("items", &ItemCategory::items);

}  // namespace
}  // namespace torvin::shop
