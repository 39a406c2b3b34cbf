// The life-cycle order of components: scenes, run-time additions, destruction, activation.
#include "tests/engine/recorder.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::SceneObject;
using testing::ElementsAre;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Every Recorder of a test writes its tag and the call it got into one journal, so the journal's
// order is the order of calls across all objects. Tests clear it to look at a single stretch, such
// as one frame.
class LifecycleTest : public ::testing::Test {
protected:
    Journal journal;  // outlives the runtime: teardown still writes to it
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime();

    Recorder& record(SceneObject& object, const std::string& tag) {
        return object.addComponent<Recorder>(journal, tag);
    }
};

TEST_F(LifecycleTest, LoadedSceneCreatesEverythingBeforeAnyFirstActiveCall) {
    runtime->scenes().add("Level", [this](engine::Scene& scene) {
        SceneObject& a = scene.createObject("A");
        record(a, "a1");
        record(a, "a2");
        SceneObject& b = scene.createObject("B", &a);
        // A disabled component on an active object still gets its created step, only no enabled
        // step. A component on an inactive object, as c below, gets neither.
        record(b, "b").setEnabled(false);
        SceneObject& c = scene.createObject("C", &a);
        record(c, "c");
        c.setActive(false);
        SceneObject& d = scene.createObject("D");
        record(d, "d");
        EXPECT_TRUE(journal.empty()) << "no call may run while the scene is being built";
        return true;
    });
    ASSERT_TRUE(runtime->loadScene("Level"));
    runtime->runFrame();  // the load happens at the end of this frame
    // Objects are taken depth first, parents before children, and each component is created and
    // enabled before the next one is touched.
    EXPECT_THAT(journal, ElementsAre("a1:created", "a1:enabled", "a2:created", "a2:enabled",
                                     "b:created", "d:created", "d:enabled"));
    journal.clear();
    runtime->runFrame();
    EXPECT_THAT(journal, ElementsAre("a1:first", "a2:first", "d:first"));
}

TEST_F(LifecycleTest, ComponentAddedDuringACallbackIsCreatedAtOnceAndStartsNextFrame) {
    SceneObject& host = runtime->createObject("Host");
    Recorder& first = record(host, "first");
    first.whenFrame = [this](Recorder& self) {
        journal.push_back("adding");
        record(self.object(), "added").recordFrames = true;
        journal.push_back("added-returned");
    };
    runtime->runFrame();
    // The new component's created and enabled entries stand between adding and added-returned, so
    // both ran inside addComponent. Its first call is absent because the frame had already begun.
    EXPECT_THAT(journal, ElementsAre("first:created", "first:enabled", "first:first", "adding",
                                     "added:created", "added:enabled", "added-returned"));
    journal.clear();
    runtime->runFrame();
    // The callback is still set, so the second frame can add yet another component and write more
    // entries. That is why only the first entry and the presence of the added one's frame are
    // checked, not the whole list.
    EXPECT_EQ(journal.front(), "added:first");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "added:frame"), journal.end());
}

TEST_F(LifecycleTest, DestructionAskedDuringAFrameIsDeferredAndReadsAsNoneAtOnce) {
    SceneObject& parent = runtime->createObject("Parent");
    record(parent, "p");
    SceneObject& child = runtime->createObject("Child", &parent);
    record(child, "c").recordFrames = true;
    SceneObject& killer = runtime->createObject("Killer");
    engine::Handle<SceneObject> parentHandle(&parent);
    engine::Handle<SceneObject> childHandle(&child);
    bool sawNoneAtOnce = false;
    record(killer, "k").whenFrame = [&](Recorder&) {
        runtime->destroy(parent);
        sawNoneAtOnce = !parentHandle && !childHandle;
        journal.push_back("asked");
    };
    runtime->runFrame();
    EXPECT_TRUE(sawNoneAtOnce);
    // No more callbacks once asked; at the end of the frame the disable steps of the whole
    // tree run, parents first, then the destroy steps in the same order.
    const auto asked = std::find(journal.begin(), journal.end(), "asked");
    ASSERT_NE(asked, journal.end());
    // The child's component joined the frame before the killer's, so its frame entry comes before
    // asked. Its late entry would come after, and its absence here shows that the calls stopped at
    // once.
    std::vector<std::string> after(asked + 1, journal.end());
    EXPECT_THAT(after, ElementsAre("p:disabled", "c:disabled", "p:destroyed", "c:destroyed"));
    EXPECT_EQ(runtime->currentScene().find("Parent"), nullptr);
    journal.clear();
    runtime->runFrame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    SceneObject& object = runtime->createObject("Object");
    Recorder& gone = record(object, "gone");
    record(object, "kept");
    runtime->runFrame();
    journal.clear();
    gone.destroy();
    // The component leaves the object's list at once, but its disabled and destroyed steps wait
    // until a frame is run.
    EXPECT_EQ(object.components<Recorder>().size(), 1u);
    runtime->runFrame();
    EXPECT_THAT(journal, ElementsAre("gone:disabled", "gone:destroyed"));
    EXPECT_EQ(object.components().size(), 1u);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheTreeAndReactivatingEnablesIt) {
    SceneObject& parent = runtime->createObject("Parent");
    record(parent, "p");
    SceneObject& child = runtime->createObject("Child", &parent);
    record(child, "c").recordFrames = true;
    runtime->runFrame();
    journal.clear();

    parent.setActive(false);
    // The child's own flag stays set while its place in the tree is inactive. That is how the
    // parent's return can enable the child again without touching it.
    EXPECT_FALSE(child.isActiveInTree());
    EXPECT_TRUE(child.activeFlag());
    EXPECT_THAT(journal, ElementsAre("p:disabled", "c:disabled"));
    journal.clear();
    runtime->runFrame();
    EXPECT_TRUE(journal.empty()) << "an inactive tree gets no frame callbacks";

    parent.setActive(true);
    EXPECT_THAT(journal, ElementsAre("p:enabled", "c:enabled"));
}

TEST_F(LifecycleTest, ComponentsOfAnInactiveObjectAreCreatedOnFirstActivation) {
    SceneObject& object = runtime->createObject("Object");
    object.setActive(false);
    record(object, "r");
    runtime->runFrame();
    EXPECT_TRUE(journal.empty());
    object.setActive(true);
    EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled"));
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyOnceEnabled) {
    SceneObject& object = runtime->createObject("Object");
    // The object is inactive while the component is set up. Otherwise the component could be
    // enabled before setEnabled(false) is reached, and an enabled entry would spoil the journal.
    object.setActive(false);
    Recorder& recorder = record(object, "r");
    recorder.setEnabled(false);
    recorder.recordFrames = true;
    object.setActive(true);
    runtime->runFrame();
    EXPECT_THAT(journal, ElementsAre("r:created"));
    journal.clear();
    recorder.setEnabled(true);
    runtime->runFrame();
    // Enabling is written first and the first call comes with the frame. Other entries of that
    // frame may follow, so the two are checked by position.
    EXPECT_EQ(journal.front(), "r:enabled");
    EXPECT_EQ(journal[1], "r:first");
}

TEST_F(LifecycleTest, SurvivorsKeepTheirComponentsAcrossASceneLoad) {
    runtime->scenes().add("One", [this](engine::Scene& scene) {
        record(scene.createObject("Local"), "one");
        return true;
    });
    runtime->scenes().add("Two", [](engine::Scene& scene) {
        scene.createObject("Other");
        return true;
    });
    runtime->loadScene("One");
    runtime->runFrame();
    SceneObject& hub = runtime->createObject("Hub");
    Recorder& kept = record(hub, "hub");
    runtime->keepAcrossLoads(hub);
    runtime->runFrame();
    journal.clear();

    runtime->loadScene(1);
    runtime->runFrame();
    // Only the local object is torn down. The hub gets no disabled or enabled entry, so its
    // component runs on through the load, and findFirst still reaches it although it is kept apart
    // from the current scene.
    EXPECT_THAT(journal, ElementsAre("one:disabled", "one:destroyed"));
    EXPECT_EQ(runtime->currentScene().name(), "Two");
    EXPECT_TRUE(kept.isAlive());
    EXPECT_TRUE(kept.isRunning());
    EXPECT_EQ(runtime->findFirst<Recorder>(), &kept);
}

TEST_F(LifecycleTest, ARootKeptAcrossLoadsAsItIsCreatedPassesOverNoOtherRoot) {
    runtime->scenes().add("Start", [this](engine::Scene& scene) {
        // Keeping the hub moves it out of the scene's roots while those roots are being gone
        // through. A walk by plain index would then step over Next, which slides into the freed
        // place.
        record(scene.createObject("Hub"), "hub").whenCreated = [](Recorder& hub) {
            hub.runtime().keepAcrossLoads(hub.object());
        };
        record(scene.createObject("Next"), "next");
        record(scene.createObject("Last"), "last");
        return true;
    });
    runtime->loadScene("Start");
    runtime->runFrame();
    EXPECT_THAT(journal, ElementsAre("hub:created", "hub:enabled", "next:created", "next:enabled",
                                     "last:created", "last:enabled"));
    EXPECT_EQ(runtime->survivorScene().roots().size(), 1u);
}

TEST_F(LifecycleTest, AFailedSceneLoadKeepsTheCurrentScene) {
    engine::ScopedLogCapture log;
    runtime->scenes().add("Good", [this](engine::Scene& scene) {
        record(scene.createObject("Here"), "good");
        return true;
    });
    runtime->scenes().add("Broken", [this](engine::Scene& scene) {
        record(scene.createObject("Half"), "half");
        return false;
    });
    runtime->loadScene("Good");
    runtime->runFrame();
    journal.clear();
    runtime->loadScene("Broken");
    runtime->runFrame();
    EXPECT_EQ(runtime->currentScene().name(), "Good");
    EXPECT_NE(runtime->currentScene().find("Here"), nullptr);
    EXPECT_TRUE(log.sink().contains("could not be loaded"));
    // The builder did create Half before it failed, but calls wait until a build has succeeded, so
    // none of its entries may appear. Searching with rfind from position 0 tests whether the line
    // starts with the tag.
    EXPECT_TRUE(std::none_of(journal.begin(), journal.end(),
                             [](const std::string& line) { return line.rfind("half", 0) == 0; }));
    // An unknown name is refused by loadScene itself, while a builder's failure shows only when
    // the load is carried out at the end of the frame.
    EXPECT_FALSE(runtime->loadScene("Missing"));
}

TEST_F(LifecycleTest, APendingLoadSurvivesChangesToTheSceneList) {
    runtime->scenes().add("First", [](engine::Scene&) { return true; });
    runtime->scenes().add("Wanted", [this](engine::Scene& scene) {
        record(scene.createObject("Here"), "wanted");
        return true;
    });
    ASSERT_TRUE(runtime->loadScene("Wanted"));
    // The pending load may not rest on a pointer or reference into the list: growing it can move
    // its entries, and the scene would then be read from freed memory.
    for (int i = 0; i < 64; ++i) {  // the list grows (and moves) before the load comes
        runtime->scenes().add("Extra" + std::to_string(i), [](engine::Scene&) { return true; });
    }
    runtime->runFrame();
    EXPECT_EQ(runtime->currentScene().name(), "Wanted");
    EXPECT_THAT(journal, ElementsAre("wanted:created", "wanted:enabled"));

    // A list rebuilt without the scene asked for keeps the current one.
    engine::ScopedLogCapture log;
    // The request is accepted while First is in the list, and the scene has to be there still when
    // the frame ends. By then it is gone, so a single error is logged and Wanted stays.
    ASSERT_TRUE(runtime->loadScene("First"));
    runtime->scenes().clear();
    runtime->scenes().add("Other", [](engine::Scene&) { return true; });
    runtime->runFrame();
    EXPECT_EQ(runtime->currentScene().name(), "Wanted");
    EXPECT_EQ(log.errors("scene \"First\" left the build before it could load; the current "
                         "scene stays"),
              1);
}

TEST_F(LifecycleTest, TeardownRunsDisableAndDestroySteps) {
    SceneObject& object = runtime->createObject("Object");
    record(object, "r");
    runtime->runFrame();
    journal.clear();
    // Dropping the runtime runs the same steps as destroying the object, without another frame.
    runtime.reset();
    EXPECT_THAT(journal, ElementsAre("r:disabled", "r:destroyed"));
}

TEST_F(LifecycleTest, FrameStagesRunInOrderWithPhysicsStepsAccumulated) {
    testing_support::manualTime(*runtime).setStep(0.05);  // 2.5 physics steps per frame
    SceneObject& object = runtime->createObject("Object");
    record(object, "r").recordFrames = true;
    runtime->runFrame();
    // Two whole steps fit into 0.05 and 0.01 is carried over. The first call comes before the
    // steps, the steps before the frame call, and the late call closes the frame.
    EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled", "r:first", "r:step", "r:step",
                                     "r:frame", "r:late"));
    journal.clear();
    runtime->runFrame();  // 0.01 left over + 0.05 = 3 steps
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:step"), 3);
}

// Each stage calls only the components whose type has something to do there, in the order
// they joined the frame; one that leaves and comes back goes last, at every stage.
TEST_F(LifecycleTest, EachStageCallsWhatItHasInTheOrderTheyJoined) {
    struct LateOnly : engine::Component {
        Journal* journal = nullptr;
        std::string tag;
        void onLateFrame() override { journal->push_back(tag + ":late"); }
    };
    // Idle overrides nothing, so no stage has a call for it, yet it is still counted among the
    // components of the frame.
    struct Idle : engine::Component {};
    testing_support::manualTime(*runtime).setStep(0.02);  // one physics step a frame
    SceneObject& object = runtime->createObject("Object");
    Recorder& first = record(object, "a");
    first.recordFrames = true;
    auto& late = object.addComponent<LateOnly>();
    late.journal = &journal;
    late.tag = "b";
    object.addComponent<Idle>();
    record(object, "c").recordFrames = true;
    runtime->runFrames(2);  // the second frame: every list down to what it calls
    journal.clear();
    EXPECT_EQ(runtime->frameComponentCount(), 4u) << "all four get the frame";
    runtime->runFrame();
    EXPECT_THAT(journal, ElementsAre("a:step", "c:step", "a:frame", "c:frame", "a:late", "b:late",
                                     "c:late"));
    first.setEnabled(false);
    late.setEnabled(false);
    EXPECT_EQ(runtime->frameComponentCount(), 2u);
    // They are switched on in the reverse of their old order, so the frame's order goes from a, b,
    // c to c, b, a. In the step and frame stages b has nothing to do, which leaves c before a.
    late.setEnabled(true);
    first.setEnabled(true);
    journal.clear();
    runtime->runFrame();
    EXPECT_THAT(journal, ElementsAre("c:step", "a:step", "c:frame", "a:frame", "c:late", "b:late",
                                     "a:late"));
}

}  // namespace
