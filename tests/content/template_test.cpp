// Copies of templates: references point into the copy, poses, parents, the life cycle,
// scene loads that fail, and a thousand copies made and destroyed.
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/content/placed_template.h"
#include "tests/content/content_fixture.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

using content_test::Calls;
using content_test::Mover;
using content_test::Probe;
using engine::SceneObject;

namespace {

// A turret whose mover aims at its own barrel, pairs with the mover of its base, and walks
// waypoints given by path and by id.
const char* kTurret = R"({"object": {
  "name": "Turret", "position": [0, 1, 0],
  "components": [{"type": "ContentMover", "fields": {
      "m_target": "Turret/Barrel", "m_partner": "#base", "m_waypoints": ["Turret/Base", "#tip"]}}],
  "children": [
    {"name": "Barrel", "position": [0, 0, 2], "children": [{"name": "Tip", "id": "tip"}]},
    {"name": "Base", "id": "base", "components": [{"type": "ContentMover", "fields": {"m_target": "Turret"}}]}
  ]}})";

// Gives the tests below a temporary content folder holding turret.json and a runtime that works on
// it. Both members are built before SetUp runs, so the runtime exists before the file is written;
// the file is read when turret() is called.
class TemplateTest : public ::testing::Test {
protected:
    // The Calls counters are static and would carry over from one test to the next, so they go
    // back to their start before a test makes any object.
    void SetUp() override {
        Calls::reset();
        content.write("turret.json", kTurret);
    }
    // Goes through the asset cache, which checks a template as it loads it, unlike the direct
    // Template::parse used further down. Callers assert the result before copying.
    std::shared_ptr<const engine::Template> turret() {
        return runtime->system<engine::AssetCache>().load<engine::Template>("turret.json");
    }

    // Must stay declared before the runtime: the runtime's initialiser calls it, and members are
    // destroyed in reverse order, so the folder outlives the runtime.
    content_test::TempContent content;
    std::unique_ptr<engine::Runtime> runtime = content.runtime();
};

TEST_F(TemplateTest, ReferencesInsideACopyPointIntoThatCopy) {
    auto tpl = turret();
    ASSERT_TRUE(tpl);
    // Two copies with the same object names share the scene, so a reference resolved by a
    // scene-wide name search, or tied to the first copy, would show up as a mismatch.
    SceneObject* first = tpl->makeCopy(*runtime);
    SceneObject* second = tpl->makeCopy(*runtime);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (SceneObject* copy : {first, second}) {
        const Mover* mover = copy->component<Mover>();
        ASSERT_NE(mover, nullptr);
        // Paths in the JSON start with the root's own name ("Turret/Barrel"), while find() starts
        // below the copy, hence plain "Barrel".
        EXPECT_EQ(mover->m_target.get(), copy->find("Barrel"));
        // "#base" names an object, but the field refers to a component, so it has to resolve to
        // the Mover on that object.
        EXPECT_EQ(mover->m_partner.get(), copy->find("Base")->component<Mover>());
        ASSERT_EQ(mover->m_waypoints.size(), 2u);
        EXPECT_EQ(mover->m_waypoints[0].get(), copy->find("Base"));
        EXPECT_EQ(mover->m_waypoints[1].get(), copy->find("Barrel/Tip"));
        // A reference can also point upwards: the child's "Turret" must give the root of its own
        // copy, though the other copy's root has the same name.
        EXPECT_EQ(copy->find("Base")->component<Mover>()->m_target.get(), copy);
    }
    // Guards the loop's comparisons, which would also pass if a target and its find() were both
    // null; two null targets are equal and fail here.
    EXPECT_NE(first->component<Mover>()->m_target.get(),
              second->component<Mover>()->m_target.get());
    EXPECT_EQ(runtime->currentScene().roots().size(), 2u)
        << "the check made when the template loaded leaves nothing in the scene";
}

TEST_F(TemplateTest, ACopyIsCreatedAtOnceAndStartsNextFrame) {
    auto tpl = turret();
    ASSERT_TRUE(tpl);
    // Has to come before makeCopy, whose own calls would hide any made during the load.
    EXPECT_EQ(Calls::created, 0) << "checking the template made no life-cycle call";
    SceneObject* copy = tpl->makeCopy(*runtime);
    ASSERT_NE(copy, nullptr);
    // The turret has two movers, one on the root and one on Base. Both are created and enabled
    // inside makeCopy, with no frame run yet.
    EXPECT_EQ(Calls::created, 2);
    EXPECT_EQ(Calls::enabled, 2);
    // Creation does not enter the components in the frame's work; the count goes from 0 to 2 with
    // the first frame after the copy.
    EXPECT_EQ(runtime->frameComponentCount(), 0u);
    runtime->runFrame();
    EXPECT_EQ(runtime->frameComponentCount(), 2u);
}

TEST_F(TemplateTest, PosesOfCopies) {
    auto tpl = turret();
    ASSERT_TRUE(tpl);
    // The parent is moved and turned so that local and world poses differ: a local (0, 1, 0) under
    // it is (10, 1, 0) in the world.
    SceneObject& parent = runtime->createObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});

    // The template's own local pose under the parent.
    SceneObject* own = tpl->makeCopy(*runtime, &parent);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->parent(), &parent);
    EXPECT_EQ(own->transform().localPosition(), glm::vec3(0, 1, 0));

    // A world pose under a parent, in the typed form.
    const glm::quat turn = engine::eulerDegreesToQuat({0, 45, 0});
    // The typed form returns the component on the copy's root instead of the object. The position
    // and rotation passed here are in world space, so the parent's offset and turn must be
    // cancelled out.
    Mover* placed = tpl->makeCopy<Mover>(*runtime, &parent, {1, 2, 3}, turn);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(placed->transform().position(), glm::vec3(1, 2, 3), 1e-4f)));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(glm::abs(glm::dot(placed->transform().rotation(), turn)), 1.0f, 1e-5f);
    EXPECT_EQ(placed->object().parent(), &parent);
}

TEST_F(TemplateTest, TheTypedFormRefusesATemplateWithoutTheComponent) {
    auto tpl = turret();
    ASSERT_TRUE(tpl);
    engine::ScopedLogCapture log;
    // The turret's root carries a Mover but no Probe, so the typed call returns null and logs the
    // reason.
    EXPECT_EQ(tpl->makeCopy<Probe>(*runtime), nullptr);
    EXPECT_TRUE(log.sink().contains(
        "turret.json: $.object: the template has no ContentProbe on its root object \"Turret\""));
    // The emptiness of the scene is checked after a frame, once the rejected copy has been
    // removed.
    runtime->runFrame();
    EXPECT_TRUE(runtime->currentScene().roots().empty()) << "the useless copy is thrown away";
}

TEST_F(TemplateTest, ACopyThatCannotBeBuiltIsThrownAwayWithoutACall) {
    // Parsed directly, the template skips the check the cache makes when it loads one.
    engine::ContentFaults faults;
    // Parsing succeeds although "T" has no child "X": the reference is resolved when a copy is
    // made, so the fault appears there.
    auto tpl = engine::Template::parse(
        R"({"object": {"name": "T", "components": [{"type": "ContentMover", "fields": {"m_target": "T/X"}}]}})",
        "direct.json", faults);
    ASSERT_TRUE(tpl);
    engine::ScopedLogCapture log;
    EXPECT_EQ(tpl->makeCopy(*runtime), nullptr);
    // Counts the matching errors, so a repeated report would fail too. The message starts with the
    // name given to parse and the JSON path of the field.
    EXPECT_EQ(
        log.errors("direct.json: $.object.components[0].fields.m_target: no object of this file "
                   "is at the path \"T/X\" (ContentMover on \"T\")"),
        1);
    runtime->runFrame();
    // The frame above would have exposed a delayed call; the half-built mover gets none.
    EXPECT_EQ(Calls::created, 0);
    EXPECT_TRUE(runtime->currentScene().roots().empty());
}

TEST_F(TemplateTest, CopiesUnderASurvivingObjectOutliveSceneLoads) {
    auto tpl = turret();
    ASSERT_TRUE(tpl);
    // This scene builds nothing, so whatever is found after loading it must have survived the
    // load.
    runtime->scenes().add("Empty", [](engine::Scene&) { return true; });
    SceneObject& keeper = runtime->createObject("Keeper");
    // Done before the copy is made: the copy then lands in the scene of its parent, here the
    // survivor scene, and not in the current one.
    runtime->keepAcrossLoads(keeper);
    SceneObject* copy = tpl->makeCopy(*runtime, &keeper);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(&copy->scene(), &runtime->survivorScene());
    // A handle turns false once its object is destroyed, so it can be tested after the load where
    // a raw pointer could dangle.
    engine::Handle<SceneObject> handle(copy);
    runtime->loadScene("Empty");
    runtime->runFrame();
    EXPECT_TRUE(handle);
    EXPECT_EQ(handle->component<Mover>()->m_target.get(), handle->find("Barrel"));
}

TEST_F(TemplateTest, AFailedSceneLoadKeepsTheCurrentSceneAndCallsNothing) {
    content.write("good.json",
                  R"({"objects": [{"name": "Good", "components": [{"type": "ContentMover"}]}]})");
    content.write("bad.json", R"({"objects": [
        {"name": "Fine", "components": [{"type": "ContentMover"}]},
        {"name": "Broken", "components": [{"type": "ContentMover", "fields": {"m_target": "Nowhere"}}]}]})");
    // The builder passes on the result of buildSceneFile, which is how a broken file makes the
    // whole load fail.
    runtime->scenes().add("Good",
                          [](engine::Scene& s) { return engine::buildSceneFile(s, "good.json"); });
    runtime->scenes().add("Bad",
                          [](engine::Scene& s) { return engine::buildSceneFile(s, "bad.json"); });
    runtime->loadScene("Good");
    runtime->runFrame();
    ASSERT_EQ(runtime->currentScene().name(), "Good");
    // Drops the calls made by the good scene's mover, so that a count above zero can come from the
    // bad scene alone.
    Calls::reset();

    engine::ScopedLogCapture log;
    runtime->loadScene("Bad");
    runtime->runFrame();
    EXPECT_EQ(runtime->currentScene().name(), "Good");
    EXPECT_NE(runtime->currentScene().find("Good"), nullptr);
    // "Fine" comes first in bad.json and has no fault, yet it is not created either: life-cycle
    // calls wait until the whole file has been built.
    EXPECT_EQ(Calls::created, 0) << "no object of the broken scene ran";
    EXPECT_EQ(log.errors("bad.json: $.objects[1].components[0].fields.m_target: no object of this "
                         "file is at the path \"Nowhere\" (ContentMover on \"Broken\")"),
              1);
    // A failed load leaves two errors, one for the field at fault and this one for the scene, once
    // each.
    EXPECT_EQ(log.errors("scene \"Bad\" could not be loaded; the current scene stays"), 1);
}

TEST_F(TemplateTest, PlacedTemplatesCopyTheirTemplateUnderTheirObject) {
    content.write("scene.json", R"({"objects": [
        {"name": "Spot", "position": [5, 0, 0],
         "components": [{"type": "PlacedTemplate", "fields": {"template": "turret.json"}}]}]})");
    runtime->scenes().add("S",
                          [](engine::Scene& s) { return engine::buildSceneFile(s, "scene.json"); });
    runtime->loadScene("S");
    runtime->runFrame();
    SceneObject* spot = runtime->currentScene().find("Spot");
    ASSERT_NE(spot, nullptr);
    auto* placed = spot->component<engine::PlacedTemplate>();
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->copy(), nullptr);
    EXPECT_EQ(placed->copy()->parent(), spot);
    // Spot at (5, 0, 0) plus the turret's own local (0, 1, 0) gives (5, 1, 0).
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(placed->copy()->transform().position(), glm::vec3(5, 1, 0), 1e-5f)));
    // The scene file has no mover of its own, so both calls come from the turret's two movers.
    EXPECT_EQ(Calls::created, 2);
}

TEST_F(TemplateTest, AThousandCopiesMadeAndDestroyedLeaveNothingBehind) {
    auto tpl = turret();
    ASSERT_TRUE(tpl);
    // Taken after the template is loaded, so the comparison at the end covers the copies alone.
    const int before = Calls::live;
    for (int i = 0; i < 1000; ++i) {
        SceneObject* copy = tpl->makeCopy(*runtime);
        ASSERT_NE(copy, nullptr);
        // Odd rounds run a frame before the destruction and even rounds do not, so 500 copies are
        // destroyed after starting and 500 before.
        if (i % 2 == 1) {
            runtime->runFrame();  // some copies live through a frame, with their starts
        }
        runtime->destroy(*copy);
        runtime->runFrame();
    }
    EXPECT_EQ(Calls::live, before);
    EXPECT_TRUE(runtime->currentScene().roots().empty());
    EXPECT_EQ(runtime->frameComponentCount(), 0u);
    // The one entry is the turret template; making copies adds nothing to the cache.
    EXPECT_EQ(runtime->system<engine::AssetCache>().size(), 1u);
    // Comes last because it takes the runtime down, and the checks above still need it.
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
