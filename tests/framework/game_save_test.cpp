// The saved-game record: lookups that create, the daily log, the JSON document and its reading.
#include "framework/save/game_save.h"
#include "framework/save/save_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using torvin::save::GameSave;
using torvin::save::readSaveDocument;
using torvin::save::writeSaveDocument;

// A default counts only for a key that is not there yet: the first lookup stores -1, so the second
// one gets -1 back although it passes 5. The size of 1 shows that the second lookup added no
// duplicate.
TEST(GameSaveLookupTest, AMissingEntryIsCreatedOnceWithTheFirstDefault) {
    GameSave save;
    save.GetUserPref("level-0-3", -1.0f);
    EXPECT_EQ(save.GetUserPref("level-0-3", 5.0f).value, -1.0f);
    EXPECT_EQ(save.prefDictionary().size(), 1u);

    // An entry changed in place is what the next lookup and the next save see.
    save.GetUserPref("currency-0", 0.0f).value += 30.0f;
    // The lookup returns a reference, so the 30 added above went into the stored entry. A lookup
    // that returned a copy would give 0 here.
    EXPECT_EQ(save.GetUserPref("currency-0", 7.0f).value, 30.0f);

    const auto& item = save.GetItemSave("gun-2");
    EXPECT_EQ(item.id, "gun-2");
    EXPECT_FALSE(item.active);
    EXPECT_EQ(item.level, 1);
    EXPECT_FALSE(item.unlocked);
    EXPECT_TRUE(item.notable);
    // The addresses are compared, not the values: a second lookup must reach the same object. No
    // other item is created while `item` is held, so nothing here promises that a reference
    // outlives the addition of further items.
    EXPECT_EQ(&save.GetItemSave("gun-2"), &item);
    EXPECT_EQ(save.GetAchievementSave("boss").claims, 0);
    EXPECT_EQ(save.GetAchievementSave("boss").id, "boss");
}

// A float carries 24 significant bits. 16777216 + 1 lies halfway between two representable values
// and rounds back to the even one, 16777216, so a balance this large stops growing when it is
// raised by ones.
TEST(GameSaveLookupTest, WholeNumbersAreExactOnlyUpTo2To24) {
    GameSave save;
    auto& balance = save.GetUserPref("currency-0", 16777216.0f);
    balance.value += 1.0f;
    EXPECT_EQ(balance.whole(), 16777216);

    GameSave loaded;
    ASSERT_TRUE(readSaveDocument(writeSaveDocument(save), loaded));
    // The default of 0 makes sure that the number comes from the document and not from a freshly
    // created entry.
    EXPECT_EQ(loaded.GetUserPref("currency-0", 0.0f).whole(), 16777216);
}

// Dropping the fraction differs from rounding down for negative values: -0.5 gives 0, not -1.
// Values beyond the range of int are held at its ends, since a plain cast of 1e20 would be
// undefined behaviour.
TEST(GameSaveLookupTest, WholeTruncatesTowardZero) {
    struct Case {
        float value;
        int whole;
    };
    for (const Case c : {Case{2.9f, 2}, Case{-2.9f, -2}, Case{-0.5f, 0}, Case{1e20f, INT32_MAX},
                         Case{-1e20f, INT32_MIN}}) {
        // The extra parentheses are needed: braces do not shield the comma in the initializer from
        // the macro, which would take it as a separator between arguments.
        EXPECT_EQ((torvin::save::UserPref{"k", c.value}.whole()), c.whole) << c.value;
    }
}

// Signing in counts a date text once however often it is repeated, while claiming adds one on each
// call, even for the same date. Dates are compared as text and never parsed.
TEST(PlayerLogTest, SignInCountsDaysAndClaimsCountEveryClaim) {
    torvin::save::PlayerLog log;
    log.Log("12/23/2026");
    log.Log("12/23/2026");
    EXPECT_EQ(log.logTimes, 1);
    EXPECT_TRUE(log.hasSigned("12/23/2026"));
    log.Log("12/24/2026");
    EXPECT_EQ(log.logTimes, 2);
    // Another locale's text of the same day counts as a new day.
    log.Log("24.12.2026");
    EXPECT_EQ(log.logTimes, 3);

    log.Claim("12/24/2026");
    log.Claim("12/24/2026");
    EXPECT_EQ(log.claimTimes, 2);
    EXPECT_TRUE(log.hasClaimed("12/24/2026"));
    EXPECT_FALSE(log.hasClaimed("12/25/2026"));

    // Both kinds of ultra claim also count as ordinary claims: the 2 from above become 4, and the
    // claim date moves to the later call's date. Each also appends one history entry, in call
    // order.
    log.ClaimUltraRewardFromShop("12/25/2026", "guns", "gold");
    log.ClaimUltraRewardFromCustomize("12/26/2026", 4);
    EXPECT_EQ(log.claimTimes, 4);
    EXPECT_EQ(log.claimDate, "12/26/2026");
    ASSERT_EQ(log.ultraRewardClaimHistories.size(), 2u);
    // A shop claim keeps its two texts and has -1 as its number; a customize claim leaves the
    // texts empty and keeps the number it was given, here 4.
    EXPECT_EQ(log.ultraRewardClaimHistories[0],
              (torvin::save::UltraRewardClaimHistory{true, "guns", "gold", -1}));
    EXPECT_EQ(log.ultraRewardClaimHistories[1],
              (torvin::save::UltraRewardClaimHistory{false, "", "", 4}));
}

// Gives values to every part of the record, so that a member lost in writing or reading shows up
// in a comparison. The order of the prefs matters: the read-back test expects "level-0-0" first
// and "currency-0" last.
GameSave sampleSave() {
    GameSave save;
    save.setPlayerId("0123abcd");
    save.GetPlayerLog().Log("12/23/2026");
    save.GetPlayerLog().ClaimUltraRewardFromShop("12/23/2026", "guns", "gold");
    save.GetUserPref("level-0-0", -1.0f).value = 1.0f;
    save.GetUserPref("ratio", 0.1f);
    save.GetUserPref("currency-0", 123.0f);
    save.GetItemSave("gun-1").unlocked = true;
    save.GetAchievementSave("boss").progress = 3;
    return save;
}

// The text is compared whole, so a renamed, moved or added member, or a single space, fails here.
// The value 0.5 is exact in binary and therefore has a short decimal form.
TEST(SaveDocumentTest, IsOneLineWithTheMembersInOrder) {
    GameSave save;
    save.GetUserPref("k", 0.5f);
    save.GetItemSave("i");
    EXPECT_EQ(writeSaveDocument(save),
              R"({"_playerId":"","_playerLog":{"logDate":"","logTimes":0,"claimDate":"",)"
              R"("claimTimes":0,"ultraRewardClaimHistories":[]},"prefs":[{"key":"k","value":0.5}],)"
              R"("items":[{"id":"i","active":false,"level":1,"unlocked":false,"notable":true}],)"
              R"("achievements":[]})");
}

TEST(SaveDocumentTest, ReadsBackEqualWithTheListsEmptyAndTheOrderKept) {
    GameSave save = sampleSave();
    GameSave loaded;
    ASSERT_TRUE(readSaveDocument(writeSaveDocument(save), loaded));
    // Equality is checked before any lookup on the loaded record, because a lookup of an absent
    // key would add an entry and change what is compared.
    EXPECT_EQ(loaded, save);
    EXPECT_EQ(loaded.GetUserPref("ratio", 0.0f).value, 0.1f) << "floats read back exactly";
    // The lists only carry the entries through the document. Once it is read, the entries are
    // reached through the lookups and the lists are left empty.
    EXPECT_TRUE(loaded.prefs.empty());
    EXPECT_TRUE(loaded.items.empty());
    EXPECT_TRUE(loaded.achievements.empty());
    EXPECT_EQ(loaded.prefDictionary().entries().front().key, "level-0-0");
    EXPECT_EQ(loaded.prefDictionary().entries().back().key, "currency-0");
}

TEST(SaveDocumentTest, MissingKeysKeepValuesAndUnknownKeysAreIgnored) {
    GameSave loaded;
    loaded.setPlayerId("kept");
    // Unknown keys stand at three depths: in the document, in the log and in a pref. The document
    // has no player id, so the one set beforehand must survive.
    ASSERT_TRUE(
        readSaveDocument(R"({"extra":[1,2],"_playerLog":{"logTimes":4,"mood":"x"},)"
                         R"("prefs":[{"key":"a","value":2,"colour":"red"}],"items":[{"id":"g"}]})",
                         loaded));
    EXPECT_EQ(loaded.playerId(), "kept");
    EXPECT_EQ(loaded.playerLog().logTimes, 4);
    EXPECT_EQ(loaded.playerLog().logDate, "");
    EXPECT_EQ(loaded.GetUserPref("a", 0.0f).value, 2.0f);
    // An item read with nothing but its id has the same values as one created by a lookup: level
    // 1, notable, neither active nor unlocked.
    EXPECT_EQ(loaded.GetItemSave("g"), (torvin::save::ItemSave{"g", false, 1, false, true}));
}

TEST(SaveDocumentTest, AWrongDocumentIsRefusedNamingTheMemberAndChangesNothing) {
    struct Case {
        const char* document;
        const char* reason;
    };
    // Each reason is searched for as a part of the message, so some cases give only the member's
    // path. 4294967296 is a whole number but too big for 32 bits, and 1e300 fits a double but not
    // a float.
    const Case cases[] = {
        {"not json", "not JSON"},
        {"[1,2]", "$: expected an object"},
        {R"({"_playerId":7})", "$._playerId: expected a string"},
        {R"({"_playerLog":[]})", "$._playerLog: expected an object"},
        {R"({"_playerLog":{"logTimes":1.5}})", "$._playerLog.logTimes: expected a whole number"},
        {R"({"_playerLog":{"claimTimes":4294967296}})", "$._playerLog.claimTimes"},
        {R"({"_playerLog":{"ultraRewardClaimHistories":[{"isShopItem":1}]}})",
         "$._playerLog.ultraRewardClaimHistories[0].isShopItem: expected true or false"},
        {R"({"prefs":{}})", "$.prefs: expected an array"},
        {R"({"prefs":[{"key":"a","value":"1"}]})", "$.prefs[0].value: expected a number"},
        {R"({"prefs":[{"key":"a","value":1e300}]})", "$.prefs[0].value: expected a number within"},
        {R"({"items":[3]})", "$.items[0]: expected an object"},
        {R"({"achievements":[{"id":"a","unlocks":null}]})", "$.achievements[0].unlocks"},
    };
    for (const Case& c : cases) {
        GameSave save = sampleSave();
        // The copy is taken from a filled record, so a reader that stored some members before
        // meeting the wrong one, or cleared the record first, would be caught.
        const GameSave before = save;
        const engine::Status read = readSaveDocument(c.document, save);
        ASSERT_FALSE(read) << c.document;
        EXPECT_NE(read.reason().find(c.reason), std::string::npos) << read.reason();
        EXPECT_EQ(save, before) << c.document;
    }
}

// Texts come from files and devices, numbers from arithmetic: whatever the record holds, the
// document written for it reads back, so a save can never make the next start lose everything.
TEST(SaveDocumentTest, EveryRecordWrittenReadsBack) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    const std::string r(replacement);
    struct Case {
        const char* name;
        std::string text;
        std::string textRead;
        float value;
        float valueRead;
    };
    const float largest = std::numeric_limits<float>::max();
    // Each bad byte gets a replacement of its own: the cut sequence of two bytes gives two, the
    // surrogate's three bytes give three, and the "z" behind them is kept. JSON has no notation
    // for infinity or NaN, so these become the largest float of the same sign and 0.
    const Case cases[] = {
        {"a Latin-1 byte", "caf\xE9", "caf" + r, 1.0f, 1.0f},
        {"a cut sequence", "a\xE2\x82", "a" + r + r, 1.0f, 1.0f},
        {"an encoded surrogate", "a\xED\xA0\x80z", "a" + r + r + r + "z", 1.0f, 1.0f},
        {"an overlong slash", "\xC0\xAF", r + r, 1.0f, 1.0f},
        {"infinity", "k", "k", std::numeric_limits<float>::infinity(), largest},
        {"minus infinity", "k", "k", -std::numeric_limits<float>::infinity(), -largest},
        {"not a number", "k", "k", std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSave save;
        save.setPlayerId(c.text);
        save.GetUserPref(c.text, c.value);
        save.GetItemSave(c.text);
        GameSave loaded;
        const engine::Status read = readSaveDocument(writeSaveDocument(save), loaded);
        ASSERT_TRUE(read) << read.reason();
        EXPECT_EQ(loaded.playerId(), c.textRead);
        // The lookup uses the repaired key. If the key had been stored in another form, the
        // default of 7 would come back, and the size below would be 2.
        EXPECT_EQ(loaded.GetUserPref(c.textRead, 7.0f).value, c.valueRead);
        EXPECT_EQ(loaded.prefDictionary().size(), 1u);
        EXPECT_EQ(loaded.GetItemSave(c.textRead).id, c.textRead);
    }
}

}  // namespace
