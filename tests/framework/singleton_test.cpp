// The one-instance base: who becomes the instance, what happens to copies, and what is
// left after a scene load, a destruction and a teardown.
#include "framework/utils/singleton.h"

#include "engine/scene/runtime.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using torvin::utils::Singleton;

// Survives scene loads by marking its own object, like the hub.
struct Hub : Singleton<Hub> {
    // The tests write a value other than 0 here on the first instance; reading it back later
    // proves that the same Hub is still the instance and not a fresh one.
    int state = 0;
    int enables = 0;
    void onCreated() override {
        // This override replaces the base's step, so the base's own onCreated runs for a Hub only
        // because it is called here.
        Singleton::onCreated();
        runtime().keepAcrossLoads(object());
    }
    void onEnabled() override { ++enables; }
};

// Relies on the base alone.
struct Plain : Singleton<Plain> {};

// Compares addresses and does not read through `wanted`, so it may be asked about an object that
// has already been freed. The search goes depth first and counts the starting object itself.
bool inTree(const engine::SceneObject& at, const engine::SceneObject* wanted) {
    if (&at == wanted) {
        return true;
    }
    for (const auto& child : at.children()) {
        if (inTree(*child, wanted)) {
            return true;
        }
    }
    return false;
}

// Whether the object's memory is still in one of the runtime's scenes.
bool stillInScenes(engine::Runtime& runtime, const engine::SceneObject* object) {
    // Both scenes are searched because a Hub asks for its object to be kept across loads; looking
    // in the current scene alone could report a kept object as gone.
    for (engine::Scene* scene : {&runtime.currentScene(), &runtime.survivorScene()}) {
        for (const auto& root : scene->roots()) {
            if (inTree(*root, object)) {
                return true;
            }
        }
    }
    return false;
}

TEST(SingletonTest, ACopyGoesAtTheEndOfTheFrameAndTheInstanceKeepsItsState) {
    enum class Place { AnotherRoot, UnderAnotherObject, InstanceObject, ParentOfInstance };
    struct Case {
        const char* what;
        Place place;
        bool copyObjectGoes;  // otherwise only the copy component goes
    };
    const Case cases[] = {
        {"on another root object", Place::AnotherRoot, true},
        {"under another object", Place::UnderAnotherObject, true},
        {"on the instance's own object", Place::InstanceObject, false},
        {"on the parent of the instance's object", Place::ParentOfInstance, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The runtime is a local of the loop body, so the previous case's runtime and its Hub are
        // gone before the next case adds its first one.
        auto runtime = testing_support::makeRuntime();
        engine::SceneObject& parent = runtime->createObject("parent");
        engine::SceneObject& home = runtime->createObject("home", &parent);
        Hub& first = home.addComponent<Hub>();
        first.state = 42;
        ASSERT_EQ(Hub::instance(), &first);

        engine::SceneObject* target = nullptr;
        switch (c.place) {
            case Place::AnotherRoot:
                target = &runtime->createObject("second");
                break;
            case Place::UnderAnotherObject:
                target = &runtime->createObject("second", &runtime->createObject("holder"));
                break;
            case Place::InstanceObject:
                target = &home;
                break;
            // Here `home` hangs below the target. Destroying the whole object would take the
            // instance with it, which is why this case expects only the copy component to go.
            case Place::ParentOfInstance:
                target = &parent;
                break;
        }
        Hub& copy = target->addComponent<Hub>();

        EXPECT_EQ(Hub::instance(), &first);
        EXPECT_FALSE(copy.isAlive()) << "the copy reads as none at once";
        EXPECT_EQ(copy.enables, 0) << "the copy never starts working";
        EXPECT_EQ(target->isAlive(), !c.copyObjectGoes);
        EXPECT_TRUE(stillInScenes(*runtime, target)) << "removal waits for the end of the frame";

        runtime->runFrame();
        // After the frame `target` may point at freed memory. It is only compared with the
        // addresses found in the scenes, so the question is still allowed.
        EXPECT_EQ(stillInScenes(*runtime, target), !c.copyObjectGoes);
        ASSERT_EQ(Hub::instance(), &first);
        EXPECT_EQ(first.state, 42);
        EXPECT_EQ(runtime->findAll<Hub>().size(), 1u);
    }
}

TEST(SingletonTest, ASecondHubInALaterSceneGoesAndTheFirstKeepsItsState) {
    auto runtime = testing_support::makeRuntime();
    // One builder serves both scene names, so the second load brings a TorvinManager and a Sound
    // object of its own and each base has to settle a duplicate or a successor.
    auto scene = [](engine::Scene& s) {
        s.createObject("TorvinManager").addComponent<Hub>();
        s.createObject("Sound").addComponent<Plain>();
        s.createObject("Level");
        return true;
    };
    runtime->scenes().add("first", scene);
    runtime->scenes().add("second", scene);
    ASSERT_TRUE(runtime->loadScene("first"));
    runtime->runFrame();
    Hub* hub = Hub::instance();
    ASSERT_NE(hub, nullptr);
    hub->state = 7;
    const Plain* firstPlain = Plain::instance();

    ASSERT_TRUE(runtime->loadScene("second"));
    runtime->runFrame();
    EXPECT_EQ(Hub::instance(), hub);
    EXPECT_EQ(hub->state, 7);
    EXPECT_EQ(runtime->findAll<Hub>().size(), 1u);
    // The kept hub's object has the same name but no longer belongs to the current scene, so
    // finding nothing here speaks about the second load's object alone.
    EXPECT_EQ(runtime->currentScene().find("TorvinManager"), nullptr) << "the copy's object went";
    EXPECT_NE(runtime->currentScene().find("Level"), nullptr);

    // The base keeps nothing across loads: the old Plain went with its scene, the new one
    // took its place.
    ASSERT_TRUE(Plain::IsInstanceExists());
    EXPECT_NE(Plain::instance(), firstPlain);
    EXPECT_EQ(&Plain::instance()->object(), runtime->currentScene().find("Sound"));
}

TEST(SingletonTest, AfterTheInstanceIsDestroyedTheNextOneTakesItsPlace) {
    auto runtime = testing_support::makeRuntime();
    Plain& first = runtime->createObject("first").addComponent<Plain>();
    runtime->destroy(first.object());
    EXPECT_FALSE(Plain::IsInstanceExists()) << "none from the moment destruction is asked";
    EXPECT_EQ(Plain::instance(), nullptr);

    Plain& next = runtime->createObject("next").addComponent<Plain>();  // same frame
    EXPECT_EQ(Plain::instance(), &next);
    // The order matters: `next` became the instance before the first one's delayed destroy step.
    // That step must leave the instance alone when it belongs to somebody else by now.
    runtime->runFrame();  // the first's destroy step runs now
    EXPECT_EQ(Plain::instance(), &next);
    EXPECT_TRUE(next.isAlive());
}

TEST(SingletonTest, ATornDownRuntimeLeavesNoInstanceForTheNext) {
    auto runtime = testing_support::makeRuntime();
    runtime->createObject("hub").addComponent<Hub>();
    runtime->createObject("plain").addComponent<Plain>();
    ASSERT_TRUE(Hub::IsInstanceExists());
    // The instance is reached through static calls that name no runtime, so one left behind here
    // would be seen by the runtime made below and turn its hub into a copy.
    testing_support::tearDownAndExpectNoHandlers(runtime);
    EXPECT_FALSE(Hub::IsInstanceExists());
    EXPECT_FALSE(Plain::IsInstanceExists());

    auto next = testing_support::makeRuntime();
    Hub& hub = next->createObject("hub").addComponent<Hub>();
    EXPECT_EQ(Hub::instance(), &hub);
    // One enable shows that the new hub was accepted; a refused copy stays at 0, as the first test
    // checks.
    EXPECT_EQ(hub.enables, 1);
}

}  // namespace
