/*
 * Keeps the saved-game record in memory and moves it between two forms. During play, entries live
 * in keyed maps that create what is looked up and missing; around a save or load they pass through
 * plain lists. OnBeforeSerialize has to run before the lists are written and OnAfterDeserialize
 * after they are filled, otherwise the lists and the maps disagree.
 */
#include "framework/save/game_save.h"

#include <cmath>
#include <limits>

namespace torvin::save {

// The limits are compared as doubles because a float cannot hold 2147483647 exactly, and casting
// an out-of-range value to int is undefined. So -3.7 gives -3, while 3e9 and infinity give
// 2147483647.
int UserPref::whole() const {
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(truncated);
}

void PlayerLog::Log(std::string_view today) {
    if (hasSigned(today)) {
        return;
    }
    logDate = std::string(today);
    ++logTimes;
}

void PlayerLog::Claim(std::string_view today) {
    claimDate = std::string(today);
    ++claimTimes;
}

void PlayerLog::ClaimUltraRewardFromShop(std::string_view today, std::string_view category,
                                         std::string_view itemId) {
    // Going through Claim keeps claimDate and claimTimes in step with the history. A plain Claim
    // adds no history entry, so claimTimes may exceed the length of the list.
    Claim(today);
    ultraRewardClaimHistories.push_back({.isShopItem = true,
                                         .shopCategoryName = std::string(category),
                                         .shopItemId = std::string(itemId),
                                         .customizeItemIndex = -1});
}

void PlayerLog::ClaimUltraRewardFromCustomize(std::string_view today, std::int32_t index) {
    Claim(today);
    ultraRewardClaimHistories.push_back({.isShopItem = false, .customizeItemIndex = index});
}

namespace {

template <class Entry>
std::vector<Entry> listOf(const EntryMap<Entry>& map) {
    return {map.entries().begin(), map.entries().end()};
}

// Rebuilds `map` from `list` keyed by `keyOf`; a repeated key keeps its first place and takes
// the later values.
template <class Entry, class KeyOf>
void rebuild(EntryMap<Entry>& map, std::vector<Entry>& list, KeyOf keyOf) {
    map.clear();
    map.reserve(list.size());
    for (Entry& entry : list) {
        // Copied out first, because the entry is moved from below.
        const std::string key = keyOf(entry);
        // findOrAdd would leave a listed entry unchanged, so a repeat is assigned in place: a=1,
        // b=2, a=3 ends as a=3, b=2.
        if (Entry* listed = map.find(key)) {
            *listed = std::move(entry);
        } else {
            map.findOrAdd(key, std::move(entry));
        }
    }
    list.clear();
}

}  // namespace

GameSave::GameSave(const GameSave& other)
    : _playerId(other._playerId),
      _playerLog(other._playerLog),
      prefs(other.prefs),
      items(other.items),
      achievements(other.achievements) {
    // The new index is keyed by the entry's own key or id field, so those fields must not be
    // changed through a reference.
    for (const UserPref& pref : other.prefDictionary_.entries()) {
        prefDictionary_.findOrAdd(pref.key, pref);
    }
    for (const ItemSave& item : other.itemDictionary_.entries()) {
        itemDictionary_.findOrAdd(item.id, item);
    }
    for (const AchievementSave& achievement : other.achievementDictionary_.entries()) {
        achievementDictionary_.findOrAdd(achievement.id, achievement);
    }
}

GameSave& GameSave::operator=(const GameSave& other) {
    // The copy is completed before it is moved in, so a copy that throws leaves this record
    // unchanged.
    if (this != &other) {
        *this = GameSave(other);
    }
    return *this;
}

UserPref& GameSave::GetUserPref(const std::string& key, float value) {
    return prefDictionary_.findOrAdd(key, UserPref{key, value});
}

ItemSave& GameSave::GetItemSave(const std::string& id) {
    return itemDictionary_.findOrAdd(id, ItemSave{.id = id});
}

AchievementSave& GameSave::GetAchievementSave(const std::string& id) {
    return achievementDictionary_.findOrAdd(id, AchievementSave{.id = id});
}

void GameSave::OnBeforeSerialize() {
    prefs = listOf(prefDictionary_);
    items = listOf(itemDictionary_);
    achievements = listOf(achievementDictionary_);
}

void GameSave::OnAfterDeserialize() {
    rebuild(prefDictionary_, prefs, [](const UserPref& pref) { return pref.key; });
    rebuild(itemDictionary_, items, [](const ItemSave& item) { return item.id; });
    rebuild(achievementDictionary_, achievements,
            [](const AchievementSave& achievement) { return achievement.id; });
}

// Order counts: the same entries added in a different order compare unequal.
bool operator==(const GameSave& a, const GameSave& b) {
    return a._playerId == b._playerId && a._playerLog == b._playerLog &&
           a.prefDictionary_ == b.prefDictionary_ && a.itemDictionary_ == b.itemDictionary_ &&
           a.achievementDictionary_ == b.achievementDictionary_;
}

}  // namespace torvin::save
