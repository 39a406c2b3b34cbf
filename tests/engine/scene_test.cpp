// Scene queries and messages sent upwards by name.
#include "engine/content/registration.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct Marker : engine::Component {
    int value = 0;
};

struct Receiver : engine::Component {
    std::vector<std::string> got;
    void ScreenDismissed(engine::Component* screen) {
        got.push_back(screen ? "screen:" + screen->name() : "none");
    }
    void SelectLevel(int index) { got.push_back("level:" + std::to_string(index)); }
    void Ping() { got.push_back("ping"); }
};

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
    b.setActive(false);

    EXPECT_EQ(root.componentsInChildren<Marker>(), (std::vector<Marker*>{&m1, &m2}));
    EXPECT_EQ(root.componentsInChildren<Marker>(true), (std::vector<Marker*>{&m1, &m2, &m3}));
    EXPECT_EQ(root.componentInChildren<Marker>(), &m1);
    EXPECT_EQ(deep.componentInParent<Marker>(), &m2);
    EXPECT_EQ(runtime->findAll<Marker>().size(), 2u);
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

    EXPECT_EQ(screen.sendUpwards("ScreenDismissed", &self), 2);
    EXPECT_EQ(screen.sendUpwards("SelectLevel", 4), 2);
    EXPECT_EQ(screen.sendUpwards("SelectLevel", "wrong kind"), 0);
    EXPECT_EQ(screen.sendUpwards("Nobody"), 0);
    canvas.setActive(false);
    EXPECT_EQ(hub.sendUpwards("Ping"), 1);
    EXPECT_EQ(top.got, (std::vector<std::string>{"screen:Screen", "level:4", "ping"}));
    EXPECT_EQ(middle.got, (std::vector<std::string>{"screen:Screen", "level:4"}));
}

}  // namespace
