// The type registry refuses a name for two types and two names for a type, and the entry
// already there stays exactly as it was.
#include "engine/content/registration.h"
#include "engine/scene/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The type registered first in the tests with a registry of their own: one field and one
// operation, so anything added to its entry later shows up in the counts.
struct Gun : engine::Component {
    float m_speed = 1.0f;
    void Fire() {}
};

// Has two fields and an operation of another name, so that any part of it written into Gun's entry
// could be told apart.
struct OtherGun : engine::Component {
    std::string m_label;
    int m_rounds = 0;
    void Jam() {}
};

// One conflicting registration, run after Gun's, and the full text of the refusal it must cause.
struct RefusalCase {
    const char* name;
    std::function<void(engine::TypeRegistry&)> second;
    std::string reason;
};

TEST(TypeRegistryTest, AConflictingRegistrationIsRefusedAndTheFirstEntryStaysWhole) {
    const RefusalCase cases[] = {
        {"a second type under a taken name",
         [](engine::TypeRegistry& registry) {
             // The chained calls go on after the name was refused, so they too must leave Gun's
             // entry alone.
             engine::Registration<OtherGun>("Gun", registry)
                 .field("m_label", &OtherGun::m_label)
                 .field("m_rounds", &OtherGun::m_rounds)
                 .operation("Jam", &OtherGun::Jam);
         },
         "type name \"Gun\" is taken by (anonymous namespace)::Gun; refused for (anonymous "
         "namespace)::OtherGun"},
        {"one type under a second name",
         [](engine::TypeRegistry& registry) {
             engine::Registration<Gun>("Pistol", registry).field("m_speed", &Gun::m_speed);
         },
         "type (anonymous namespace)::Gun is registered as \"Gun\"; refused the second name "
         "\"Pistol\""},
        {"the same registration twice",
         [](engine::TypeRegistry& registry) {
             engine::Registration<Gun>("Gun", registry).field("m_speed", &Gun::m_speed);
         },
         "type name \"Gun\" is registered twice for (anonymous namespace)::Gun"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own registry, which keeps a refusal from reaching the next case or
        // the program's registry.
        engine::TypeRegistry registry;
        engine::Registration<Gun>("Gun", registry)
            .field("m_speed", &Gun::m_speed)
            .operation("Fire", &Gun::Fire);
        // Shows that the first registration alone was accepted, so the failure below can only come
        // from the second.
        ASSERT_TRUE(registry.status());

        c.second(registry);
        const engine::Status status = registry.status();
        ASSERT_FALSE(status);
        EXPECT_EQ(status.reason(), c.reason);

        const engine::TypeInfo* gun = registry.find("Gun");
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->type, std::type_index(typeid(Gun)));
        // OtherGun's fields would make the count 3, and a repeated m_speed would make it 2.
        ASSERT_EQ(gun->fields.size(), 1u) << "nothing of the refused one was written into it";
        EXPECT_EQ(gun->fields[0].name, "m_speed");
        EXPECT_EQ(gun->operations.size(), 1u);
        EXPECT_NE(gun->findOperation("Fire"), nullptr);
        EXPECT_NE(dynamic_cast<Gun*>(gun->factory().get()), nullptr);
        // The refused name and the refused type must both be unknown, so no half-made entry is
        // left under either key.
        EXPECT_EQ(registry.find("Pistol"), nullptr);
        EXPECT_EQ(registry.find(typeid(OtherGun)), nullptr);
        EXPECT_EQ(registry.all().size(), 1u);
    }
}

TEST(TypeRegistryTest, EveryRefusalIsNamedOnItsOwnLine) {
    engine::TypeRegistry registry;
    engine::Registration<Gun>("Gun", registry);
    engine::Registration<OtherGun>("Gun", registry);
    engine::Registration<Gun>("Pistol", registry);
    const engine::Status status = registry.status();
    ASSERT_FALSE(status);
    // Two registrations are refused, by name and then by type. One line break between the two
    // reasons and none at the end gives a count of 1.
    EXPECT_EQ(std::count(status.reason().begin(), status.reason().end(), '\n'), 1);
}

TEST(TypeRegistryDeathTest, NoRuntimeStartsOnAProgramRegistryThatRefusedARegistration) {
    // This style runs the test binary afresh for the child process instead of continuing from a
    // plain fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both steps happen inside the child process, so the refused registration never enters this
    // process's registry, where it would stop the other tests from starting a runtime. The
    // expected text is a regular expression, hence the escaped brackets.
    EXPECT_DEATH(
        {
            engine::registerComponent<OtherGun>("TextLabel");  // the interface's label's name
            engine::Runtime runtime;
        },
        "the type registry refused registrations:\ntype name \"TextLabel\" is taken by "
        "engine::TextLabel; refused for \\(anonymous namespace\\)::OtherGun");
}

}  // namespace
