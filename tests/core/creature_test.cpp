// The damage rule shared by every creature, and the magazine's count.
#include "core/hero/creature.h"
#include "core/hero/gun_magazine.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using stravo::core::Creature;
using stravo::core::GunMagazine;

// Die only records: how often it was called, and the health it found. GetDamage clears the health
// afterwards, so the loop could not read that value later.
struct Dummy : Creature {
    int deaths = 0;
    std::int32_t healthSeenAtDeath = 0;
    void Die() override {
        ++deaths;
        healthSeenAtDeath = m_health;
    }
};

TEST(Creature, DamageRule) {
    // In the last row 0x80000001 is 2147483649, which would turn negative as a signed 32-bit
    // number and look smaller than a health of 2. A negative health counts as dead and is raised
    // to 0 without a call of Die.
    const struct {
        std::int32_t health;
        std::uint32_t damage;
        std::int32_t after;
        int deaths;
    } cases[] = {
        {3, 1, 2, 0},
        {2, 1, 1, 0},  // one less than the health leaves 1
        {1, 1, 0, 1},  // equal kills
        {1, 5, 0, 1},
        {0, 1, 0, 0},  // already dead: no second death
        {-4, 1, 0, 0},
        {5, 0, 5, 0},
        {INT32_MAX, UINT32_MAX, 0, 1},  // compared as 64-bit: no wrap
        {2, 0x80000001u, 0, 1},
    };
    auto runtime = testing_support::makeRuntime();
    for (const auto& c : cases) {
        // Each case gets a new creature, so its death count starts at 0.
        Dummy& dummy = runtime->createObject("Dummy").addComponent<Dummy>();
        dummy.m_health = c.health;
        dummy.GetDamage(c.damage);
        EXPECT_EQ(dummy.m_health, c.after) << c.health << " - " << c.damage;
        EXPECT_EQ(dummy.deaths, c.deaths) << c.health << " - " << c.damage;
        if (c.deaths) {
            EXPECT_EQ(dummy.healthSeenAtDeath, c.health) << "Die runs before health becomes 0";
        }
    }
}

TEST(GunMagazine, CountStaysWithinZeroAndTheCapacity) {
    engine::ScopedLogCapture log;
    auto runtime = testing_support::makeRuntime();
    GunMagazine& magazine = runtime->createObject("Gun").addComponent<GunMagazine>();
    magazine.m_size = 2;
    magazine.Reload();
    EXPECT_EQ(magazine.CountOfBullets(), 2);
    magazine.AddBullet();
    EXPECT_EQ(log.errors("Magazine is full!"), 1);
    EXPECT_EQ(magazine.CountOfBullets(), 2);
    magazine.RemoveBullet();
    magazine.RemoveBullet();
    EXPECT_TRUE(magazine.IsEmpty());
    magazine.RemoveBullet();
    EXPECT_EQ(log.errors("Bullets count is zero!"), 1);
    EXPECT_EQ(magazine.CountOfBullets(), 0);
    // The size is unsigned but the count is signed, so a reload stops at 2147483647.
    magazine.m_size = UINT32_MAX;
    magazine.Reload();
    EXPECT_EQ(magazine.CountOfBullets(), INT32_MAX);
    // The count is still below the size here, so a check for a full magazine alone would let it
    // overflow.
    magazine.AddBullet();
    EXPECT_EQ(magazine.CountOfBullets(), INT32_MAX) << "no overflow past the count's range";
}

}  // namespace
