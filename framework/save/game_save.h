// The saved game: every piece of progress the framework keeps, in one record owned by the save
// manager and written whole as one JSON document.
//
// Guarantees:
// - Lookups never fail: asking for a missing entry creates it with the caller's default (or the
//   entry's own defaults) and registers it, so it is written with the next save even if its value
//   never changes. Asking twice with different defaults returns the same entry, holding the first.
// - Entries are kept in the order their keys were first added (in this run or by the load), and
//   written in that order. Entries are never removed; references to them stay valid for the life
//   of the record.
// - `UserPref::value` is a 32-bit float: whole numbers (balances, level states, unlock counts) are
//   exact up to 2^24 and are read back truncated toward zero (`UserPref::whole`).
// - Dates are the device's short date texts; they are only compared for equality with today's,
//   never parsed, so a locale change between two starts on one day counts as a new day.
//
// The JSON form cannot hold maps: `OnBeforeSerialize` copies the maps into the lists `prefs`,
// `items` and `achievements`, and `OnAfterDeserialize` rebuilds the maps from them and empties
// them. Between a load and the next save the lists are empty and the maps hold everything.
// Reading and writing the document is in save_json.h.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvin::save {

// A named number: a level state, a currency balance, a group unlock, any counter.
struct UserPref {
    std::string key;
    float value = 0.0f;

    // The value as the whole number it stands for, truncated toward zero (saturating at the
    // limits of int; 0 for a value that is not a number).
    int whole() const;

    friend bool operator==(const UserPref&, const UserPref&) = default;
};

// The state of one shop item.
struct ItemSave {
    std::string id;
    bool active = false;
    std::int32_t level = 1;
    bool unlocked = false;
    bool notable = true;

    friend bool operator==(const ItemSave&, const ItemSave&) = default;
};

// The state of one achievement.
struct AchievementSave {
    std::string id;
    std::int32_t progress = 0;
    std::int32_t unlocks = 0;
    std::int32_t claims = 0;

    friend bool operator==(const AchievementSave&, const AchievementSave&) = default;
};

// One claim of the daily reward's special prize: a shop item, or a customisation by index.
struct UltraRewardClaimHistory {
    bool isShopItem = false;
    std::string shopCategoryName;
    std::string shopItemId;
    std::int32_t customizeItemIndex = -1;

    friend bool operator==(const UltraRewardClaimHistory&,
                           const UltraRewardClaimHistory&) = default;
};

// The sign-in and daily-claim log. `today` is always the device's short date text of today.
struct PlayerLog {
    std::string logDate;
    std::int32_t logTimes = 0;
    std::string claimDate;
    std::int32_t claimTimes = 0;
    std::vector<UltraRewardClaimHistory> ultraRewardClaimHistories;

    // The game was started today already.
    bool hasSigned(std::string_view today) const { return logDate == today; }
    // The daily reward was claimed today already.
    bool hasClaimed(std::string_view today) const { return claimDate == today; }
    // Counts today as a sign-in day, once per day.
    void Log(std::string_view today);
    // Records a daily-reward claim (each call counts).
    void Claim(std::string_view today);
    // Records a claim whose reward was the shop item `itemId` of `category`.
    void ClaimUltraRewardFromShop(std::string_view today, std::string_view category,
                                  std::string_view itemId);
    // Records a claim whose reward was customisation `index`.
    void ClaimUltraRewardFromCustomize(std::string_view today, std::int32_t index);

    friend bool operator==(const PlayerLog&, const PlayerLog&) = default;
};

// Entries of one kind by key, in the order the keys were first added. References to entries
// stay valid while the map lives (a deque never moves what it holds on push_back).
template <class Entry>
class EntryMap {
public:
    Entry* find(const std::string& key) {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : found->second;
    }
    // The entry of `key`; `entry` is added under it when there is none (one lookup either way).
    Entry& findOrAdd(const std::string& key, Entry entry) {
        const auto [slot, isNew] = index_.try_emplace(key, nullptr);
        if (isNew) {
            try {
                entries_.push_back(std::move(entry));
            } catch (...) {
                index_.erase(slot);
                throw;
            }
            slot->second = &entries_.back();
        }
        return *slot->second;
    }
    // Room in the index for `count` keys.
    void reserve(std::size_t count) { index_.reserve(count); }
    const std::deque<Entry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    friend bool operator==(const EntryMap& a, const EntryMap& b) {
        return a.entries_ == b.entries_;
    }

private:
    std::deque<Entry> entries_;
    std::unordered_map<std::string, Entry*> index_;
};

class GameSave {
public:
    GameSave() = default;
    // Copies would share nothing with the original, but the maps hold pointers into their own
    // storage, so a copy rebuilds them.
    GameSave(const GameSave& other);
    GameSave& operator=(const GameSave& other);
    GameSave(GameSave&&) = default;
    GameSave& operator=(GameSave&&) = default;

    const std::string& playerId() const { return _playerId; }
    void setPlayerId(std::string id) { _playerId = std::move(id); }
    PlayerLog& playerLog() { return _playerLog; }
    const PlayerLog& playerLog() const { return _playerLog; }

    // The named number `key`, created with `value` when there is none.
    UserPref& GetUserPref(const std::string& key, float value);
    // The state of shop item `id`, created with the defaults of ItemSave when there is none.
    ItemSave& GetItemSave(const std::string& id);
    // The state of achievement `id`, created with the defaults when there is none.
    AchievementSave& GetAchievementSave(const std::string& id);
    PlayerLog& GetPlayerLog() { return _playerLog; }

    // Fills the transport lists from the maps, in the maps' order.
    void OnBeforeSerialize();
    // Rebuilds the maps from the transport lists, in list order, and empties the lists. A key
    // listed twice keeps its first place and its last values.
    void OnAfterDeserialize();

    const EntryMap<UserPref>& prefDictionary() const { return prefDictionary_; }
    const EntryMap<ItemSave>& itemDictionary() const { return itemDictionary_; }
    const EntryMap<AchievementSave>& achievementDictionary() const {
        return achievementDictionary_;
    }

    // Same player, log and entries (the transport lists are not compared).
    friend bool operator==(const GameSave& a, const GameSave& b);

    // Serialised members, in the document's order.
    std::string _playerId;
    PlayerLog _playerLog;
    std::vector<UserPref> prefs;
    std::vector<ItemSave> items;
    std::vector<AchievementSave> achievements;

private:
    EntryMap<UserPref> prefDictionary_;
    EntryMap<ItemSave> itemDictionary_;
    EntryMap<AchievementSave> achievementDictionary_;
};

}  // namespace torvin::save
