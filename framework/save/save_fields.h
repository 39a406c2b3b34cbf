// The fields of each record of the saved game, in the document's order: one list per record
// serves writing and reading, so the two cannot disagree on a key or its place.
//
// `eachField(record, visit)` calls `visit(key, member)` for each serialised member; a type for
// which it exists is a `SaveRecord`.
#pragma once

#include "framework/save/game_save.h"

namespace torvin::save {

template <class Visit>
void eachField(UserPref& pref, Visit&& visit) {
    visit("key", pref.key);
    visit("value", pref.value);
}

template <class Visit>
void eachField(ItemSave& item, Visit&& visit) {
    visit("id", item.id);
    visit("active", item.active);
    visit("level", item.level);
    visit("unlocked", item.unlocked);
    visit("notable", item.notable);
}

template <class Visit>
void eachField(AchievementSave& achievement, Visit&& visit) {
    visit("id", achievement.id);
    visit("progress", achievement.progress);
    visit("unlocks", achievement.unlocks);
    visit("claims", achievement.claims);
}

template <class Visit>
void eachField(UltraRewardClaimHistory& claim, Visit&& visit) {
    visit("isShopItem", claim.isShopItem);
    visit("shopCategoryName", claim.shopCategoryName);
    visit("shopItemId", claim.shopItemId);
    visit("customizeItemIndex", claim.customizeItemIndex);
}

template <class Visit>
void eachField(PlayerLog& log, Visit&& visit) {
    visit("logDate", log.logDate);
    visit("logTimes", log.logTimes);
    visit("claimDate", log.claimDate);
    visit("claimTimes", log.claimTimes);
    visit("ultraRewardClaimHistories", log.ultraRewardClaimHistories);
}

template <class Visit>
void eachField(GameSave& save, Visit&& visit) {
    visit("_playerId", save._playerId);
    visit("_playerLog", save._playerLog);
    visit("prefs", save.prefs);
    visit("items", save.items);
    visit("achievements", save.achievements);
}

template <class T>
concept SaveRecord = requires(T& record) {
    eachField(record, [](const char*, auto&) {});
};

}  // namespace torvin::save
