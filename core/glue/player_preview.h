// PlayerPreview: the level's hero wearing what the shop put in use. It is an ItemPreview of
// one shop category (`categoryName`, e.g. the outfits) over a part of the hero (`itemRoot`):
// when first active it shows the category's item in use, and while enabled every item of the
// category that goes in use replaces whatever is below `itemRoot` with a copy of the item's
// template at the root's origin; an update of an item not in use, or of another category,
// changes nothing. Without a shop (a level played on its own) the hero keeps what its
// content put below the root.
#pragma once

#include "framework/shop/item_preview.h"

class PlayerPreview : public torvin::shop::ItemPreview {
public:
    void onFirstActive() override;
};
