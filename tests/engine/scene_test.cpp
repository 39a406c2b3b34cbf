// Scene queries and messages sent upwards by name.
#include "engine/content/registration.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Marker is never registered in this file and declares no operation, so typed queries can look for
// it while a message sent by name finds nothing on it to call.
struct Marker : engine::Component {
    int value = 0;
};

// Receiver writes each call down as text, so one comparison of got checks which operations ran,
// with which argument and in which order.
struct Receiver : engine::Component {
    std::vector<std::string> got;
    void ScreenDismissed(engine::Component* screen) {
        // A null screen is written as "none" instead of being dereferenced. For a real one, name()
        // gives the name of the object it sits on, hence "screen:Screen" below.
        got.push_back(screen ? "screen:" + screen->name() : "none");
    }
    void SelectLevel(int index) { got.push_back("level:" + std::to_string(index)); }
    void Ping() { got.push_back("ping"); }
};

// Messages name their operation as a string, and this table ties each string to a method. It runs
// during static initialisation, so the names are known before a test makes its runtime.
const auto registered = engine::registerComponent<Receiver>("SceneTestReceiver")
                            .operation("ScreenDismissed", &Receiver::ScreenDismissed)
                            .operation("SelectLevel", &Receiver::SelectLevel)
                            .operation("Ping", &Receiver::Ping);

TEST(SceneQueries, ChildrenParentsAndTheLoadedScenes) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& root = runtime->createObject("Root");
    engine::SceneObject& a = runtime->createObject("A", &root);
    engine::SceneObject& b = runtime->createObject("B", &root);
    engine::SceneObject& deep = runtime->createObject("Deep", &a);
    auto& m1 = a.addComponent<Marker>();
    auto& m2 = deep.addComponent<Marker>();
    auto& m3 = b.addComponent<Marker>();
    // Switched off only after m3 is in place, so the one difference between the plain queries and
    // the one passing true is whether B's marker shows up.
    b.setActive(false);

    EXPECT_EQ(root.componentsInChildren<Marker>(), (std::vector<Marker*>{&m1, &m2}));
    // The order is depth first: Deep, under A, comes before B, although B is nearer to the root.
    EXPECT_EQ(root.componentsInChildren<Marker>(true), (std::vector<Marker*>{&m1, &m2, &m3}));
    EXPECT_EQ(root.componentInChildren<Marker>(), &m1);
    // The search upwards starts at the object itself, so Deep answers with its own m2 and not with
    // A's m1.
    EXPECT_EQ(deep.componentInParent<Marker>(), &m2);
    EXPECT_EQ(runtime->findAll<Marker>().size(), 2u);
    // A path given to an object starts below that object, while one given to the scene starts with
    // a root's name.
    EXPECT_EQ(root.find("A/Deep"), &deep);
    EXPECT_EQ(runtime->currentScene().find("Root/A/Deep"), &deep);
    EXPECT_EQ(root.find("A/Missing"), nullptr);
    EXPECT_EQ(deep.path(), "Root/A/Deep");
}

TEST(SceneMessages, SentUpwardsToEveryComponentThatDeclaresTheOperation) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& hub = runtime->createObject("Hub");
    auto& top = hub.addComponent<Receiver>();
    engine::SceneObject& canvas = runtime->createObject("Canvas", &hub);
    auto& middle = canvas.addComponent<Receiver>();
    canvas.addComponent<Marker>();  // declares nothing: passed over
    engine::SceneObject& screen = runtime->createObject("Screen", &canvas);
    auto& self = screen.addComponent<Marker>();

    // The result counts the components that were called: Screen's Marker has no such operation,
    // and Canvas and Hub each have one Receiver, so 2.
    EXPECT_EQ(screen.sendUpwards("ScreenDismissed", &self), 2);
    EXPECT_EQ(screen.sendUpwards("SelectLevel", 4), 2);
    // An argument that does not fit the operation's int parameter means no call and no count. The
    // got lists at the end confirm that no entry was written.
    EXPECT_EQ(screen.sendUpwards("SelectLevel", "wrong kind"), 0);
    EXPECT_EQ(screen.sendUpwards("Nobody"), 0);
    canvas.setActive(false);
    // Sent from Hub, which has no parent, so only top is on the way up; Canvas lies below and
    // hears nothing.
    EXPECT_EQ(hub.sendUpwards("Ping"), 1);
    EXPECT_EQ(top.got, (std::vector<std::string>{"screen:Screen", "level:4", "ping"}));
    EXPECT_EQ(middle.got, (std::vector<std::string>{"screen:Screen", "level:4"}));
}

// Destroying many objects at once: every list that held one (a parent's children, a scene's
// roots) keeps the others in their order, and only what was destroyed goes.
struct Leaver : engine::Component {
    // Points at a vector owned by the test, so it must be set to null before that vector goes out
    // of scope if this component is still alive.
    std::vector<std::string>* freed = nullptr;
    engine::SceneObject* alsoDestroy = nullptr;  // asked from this one's destroy step
    void onDestroyed() override {
        if (alsoDestroy) {
            alsoDestroy->destroy();
        }
    }
    // Freeing is logged here and not in onDestroyed, so the list gives the order in which
    // components really went. It needs the name to be still readable at this point.
    ~Leaver() override {
        if (freed) {
            freed->push_back(name());
        }
    }
};

// Each case builds the same tree, roots P and r0 to r4 with c0 to c3 under P, asks for its
// destructions, runs one frame and compares what is left. In the third case c0 is asked for first
// but is freed with P's other children, after r1 and before P itself.
TEST(SceneDestruction, ManyDestroyedAtOnceLeaveTheRestInOrder) {
    const struct {
        const char* what;
        std::vector<std::string> destroyed;  // in the order asked
        std::vector<std::string> roots;      // left, in order
        std::vector<std::string> children;   // left under "P", in order
        std::vector<std::string> freed;      // in the order freed
        bool r0TakesR3 = false;              // r0's destroy step asks for r3's
    } cases[] = {
        {"every other root",
         {"r4", "r0", "r2"},
         {"P", "r1", "r3"},
         {"c0", "c1", "c2", "c3"},
         {"r4", "r0", "r2"}},
        {"children of one parent",
         {"c3", "c1"},
         {"P", "r0", "r1", "r2", "r3", "r4"},
         {"c0", "c2"},
         {"c3", "c1"}},
        {"roots and children together, a child with its parent",
         {"c0", "r1", "P"},
         {"r0", "r2", "r3", "r4"},
         {},
         {"r1", "c0", "c1", "c2", "c3", "P"}},
        {"one asked by another's destroy step goes in the next round",
         {"r0"},
         {"P", "r1", "r2", "r4"},
         {"c0", "c1", "c2", "c3"},
         {"r0", "r3"},
         true},
    };
    for (const auto& c : cases) {
        auto runtime = testing_support::makeRuntime();
        std::vector<std::string> freed;
        std::map<std::string, engine::SceneObject*> named;
        auto make = [&](const std::string& name, engine::SceneObject* parent) {
            engine::SceneObject& object = runtime->createObject(name, parent);
            object.addComponent<Leaver>().freed = &freed;
            named[name] = &object;
        };
        make("P", nullptr);
        for (int i = 0; i < 5; ++i) {
            make("r" + std::to_string(i), nullptr);
        }
        // P has to exist by now: looking up a missing name in the map would give a null parent and
        // turn these children into roots.
        for (int i = 0; i < 4; ++i) {
            make("c" + std::to_string(i), named["P"]);
        }
        if (c.r0TakesR3) {
            named["r0"]->component<Leaver>()->alsoDestroy = named["r3"];
        }
        for (const std::string& name : c.destroyed) {
            named[name]->destroy();
        }
        // One frame must carry out everything asked for above, including r3, which is only asked
        // for while r0 is being destroyed.
        runtime->runFrame();
        std::vector<std::string> roots;
        for (const auto& root : runtime->currentScene().roots()) {
            roots.push_back(root->name());
        }
        std::vector<std::string> children;
        // When P itself was destroyed its pointer in the map dangles, so it is followed only if P
        // is still among the roots.
        if (std::find(roots.begin(), roots.end(), "P") != roots.end()) {
            for (const auto& child : named["P"]->children()) {
                children.push_back(child->name());
            }
        }
        EXPECT_EQ(roots, c.roots) << c.what;
        EXPECT_EQ(children, c.children) << c.what;
        EXPECT_EQ(freed, c.freed) << c.what;
        // The freed vector is declared after the runtime and so dies before it. The survivors are
        // destroyed with the runtime and would write into a dead vector, so their pointers are
        // cleared first. Two levels are enough, as no child here has children.
        for (const auto& root : runtime->currentScene().roots()) {
            root->component<Leaver>()->freed = nullptr;
            for (const auto& child : root->children()) {
                child->component<Leaver>()->freed = nullptr;
            }
        }
    }
}

}  // namespace
