// The layer table: what a failed change says, that it changes nothing, and how the physics
// settings of a scene report one.
#include "engine/log/log.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each case starts from a table with "Limbs" in it, makes one call and compares the reason. The
// checks after the call are the same for every case, so a call that failed halfway and left
// something behind is caught too.
TEST(PhysicsLayers, AFailedChangeSaysWhatIsWrongAndChangesNothing) {
    const struct {
        const char* name;
        bool full;  // the table holds every layer it can before the call
        std::function<std::string(engine::PhysicsLayers&)> call;  // its reason, "" on success
        const char* reason;
    } cases[] = {
        {"a layer without a name", false,
         [](engine::PhysicsLayers& l) { return l.add("").reason(); },
         "a physics layer needs a name"},
        {"a layer past the last one", true,
         [](engine::PhysicsLayers& l) { return l.add("OneTooMany").reason(); },
         "the physics layer \"OneTooMany\" does not fit: the table holds 32 layers"},
        {"a mask naming a layer not in the table", false,
         [](engine::PhysicsLayers& l) {
             // The first name is known and the second is not. The result must be a failure and not
             // a mask of the names that were found.
             return l.mask({"Default", "Nowhere"}).reason();
         },
         "the physics layer \"Nowhere\" is not in the layer table"},
        {"a pair naming a layer not in the table", false,
         [](engine::PhysicsLayers& l) { return l.setCollides("Limbs", "Nowhere", false).reason(); },
         "the physics layer \"Nowhere\" is not in the layer table"},
        {"a layer that is there already", false,
         [](engine::PhysicsLayers& l) {
             // Adding a name twice is a success that returns the index it already has. The checks
             // after the call then show that it does not count as a change.
             const engine::Result<int> again = l.add("Limbs");
             EXPECT_EQ(again.valueOr(-1), 1) << "its index";
             return again.reason();
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PhysicsLayers layers;
        // Index 0 belongs to "Default", which is there from the start, so the first layer added
        // gets 1.
        ASSERT_EQ(layers.add("Limbs").valueOr(-1), 1);
        // Starts at the present count of 2 and adds "Extra2" up to "Extra31", which fills the 32
        // places. When the case does not ask for a full table, the loop ends before its first
        // pass.
        for (int i = layers.count(); c.full && i < engine::PhysicsLayers::kMaxLayers; ++i) {
            ASSERT_TRUE(layers.add("Extra" + std::to_string(i)));
        }
        // Read after the setup, whose own additions must not be mistaken for an effect of the
        // call.
        const std::uint64_t version = layers.version();
        const int count = layers.count();
        EXPECT_EQ(c.call(layers), c.reason);
        EXPECT_EQ(layers.version(), version) << "nothing changed";
        EXPECT_EQ(layers.count(), count);
        EXPECT_TRUE(layers.collides(1, 0));
        // Bit 0 stands for "Default" and bit 1 for "Limbs". The fallback of 0 makes a failed mask
        // differ from the expected value.
        EXPECT_EQ(layers.mask({"Default", "Limbs"}).valueOr(0), 0b11u);
    }
}

TEST(PhysicsLayers, PhysicsSettingsReportWhatTheyCannotSetWithTheirObject) {
    // Set up before the runtime, so it is already listening when the settings report their errors.
    engine::ScopedLogCapture log;
    auto runtime = testing_support::makeRuntime(0.02);
    engine::SceneObject& object = runtime->createObject("Settings");
    // The object is switched off while the component is added and filled in, so the settings take
    // effect with complete lists when it is switched on again.
    object.setActive(false);
    auto& settings = object.addComponent<engine::PhysicsSettings>();
    settings.m_layers = {"Limbs", ""};
    // One good pair and one bad pair: the bad one must be reported without stopping the good one.
    // The empty layer name above does the same for the list of layers.
    settings.m_ignoredLayerPairs = {{"Limbs", "Limbs"}, {"Limbs", "Ghosts"}};
    object.setActive(true);
    const auto& layers = runtime->system<engine::PhysicsWorld>().layers();
    EXPECT_EQ(layers.indexOf("Limbs"), 1);
    EXPECT_FALSE(layers.collides(1, 1)) << "the good pair is set";
    EXPECT_EQ(log.errors("the physics settings on \"Settings\": a physics layer needs a name"), 1);
    EXPECT_EQ(log.errors("the physics settings on \"Settings\" name a layer pair that cannot be "
                         "set: the physics layer \"Ghosts\" is not in the layer table"),
              1);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
