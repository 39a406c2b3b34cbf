// Removing every child of a kind, and the black-mode switcher.
#include "framework/utils/ui_tools.h"
#include "framework/utils/black_switcher.h"

#include "engine/scene/runtime.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using torvin::utils::BlackSwitcher;
using torvin::utils::UITools;

// These types carry no data, so the component type alone decides a match. Label is the control: an
// object holding only a Label may go only when an ancestor goes.
struct AttributeRow : engine::Component {};
struct WideAttributeRow : AttributeRow {};  // a kind of row too
struct Label : engine::Component {};

// Both cases build the same tree in a fresh runtime and differ only in whether the root has a row
// component.
TEST(UIToolsTest, RemovesTheObjectsOfEveryActiveComponentOfTheKind) {
    struct Case {
        const char* what;
        bool rootCarriesARow;
        std::map<std::string, bool> survives;  // object path -> still alive afterwards
    };
    // The icon holds just a Label but dies with its parent row, and the disabled row dies because
    // only the object's active state matters, not the component's enabled flag. In the second case
    // the label goes because the whole tree falls with the root.
    const Case cases[] = {
        {"below the root",
         false,
         {{"root", true},
          {"root/row", false},
          {"root/row/icon", false},
          {"root/wide", false},
          {"root/hidden", true},
          {"root/panel", true},
          {"root/panel/disabled row", false},
          {"root/panel/label", true}}},
        {"the root itself carries one", true, {{"root", false}, {"root/panel/label", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runtime = testing_support::makeRuntime();
        engine::SceneObject& root = runtime->createObject("root");
        if (c.rootCarriesARow) {
            root.addComponent<AttributeRow>();
        }
        engine::SceneObject& row = runtime->createObject("row", &root);
        row.addComponent<AttributeRow>();
        runtime->createObject("icon", &row).addComponent<Label>();
        runtime->createObject("wide", &root).addComponent<WideAttributeRow>();
        engine::SceneObject& hidden = runtime->createObject("hidden", &root);
        hidden.addComponent<AttributeRow>();
        hidden.setActive(false);  // inactive objects are not searched
        engine::SceneObject& panel = runtime->createObject("panel", &root);
        runtime->createObject("disabled row", &panel)
            .addComponent<AttributeRow>()
            .setEnabled(false);
        runtime->createObject("label", &panel).addComponent<Label>();

        // Handles are taken before the removal because they can still be tested afterwards,
        // turning false once the object is gone, while a raw pointer would dangle.
        std::map<std::string, engine::Handle<engine::SceneObject>> handles;
        for (const auto& [path, alive] : c.survives) {
            // Lookup is relative to the root, so substr(5) drops "root/" and "root/row/icon"
            // becomes "row/icon". The root needs its own branch: "root" has four characters, and
            // substr(5) on it would throw.
            engine::SceneObject* object = path == "root" ? &root : root.find(path.substr(5));
            ASSERT_NE(object, nullptr) << path;
            handles[path] = object;
        }
        UITools::RemoveChildrenByType<AttributeRow>(root);
        // The checks read the state after one frame, so destruction need not be finished when the
        // call returns.
        runtime->runFrame();
        for (const auto& [path, alive] : c.survives) {
            EXPECT_EQ(static_cast<bool>(handles[path]), alive) << path;
        }
    }
}

TEST(BlackSwitcherTest, WithoutAServicesManagerShowsWhiteAndHidesBlack) {
    struct Case {
        bool whiteActive;
        bool blackActive;
    };
    // All four starting combinations must end the same way, so the result cannot depend on the
    // earlier flags.
    const Case cases[] = {{true, true}, {false, true}, {false, false}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "white " << c.whiteActive << ", black " << c.blackActive);
        auto runtime = testing_support::makeRuntime();
        engine::SceneObject& white = runtime->createObject("white");
        engine::SceneObject& black = runtime->createObject("black");
        white.setActive(c.whiteActive);
        black.setActive(c.blackActive);
        engine::SceneObject& holder = runtime->createObject("switcher");
        // Keeping the holder inactive delays the first enabling until both objects are assigned.
        holder.setActive(false);
        auto& switcher = holder.addComponent<BlackSwitcher>();
        switcher.white = &white;
        switcher.black = &black;
        holder.setActive(true);
        EXPECT_TRUE(white.activeFlag());
        EXPECT_FALSE(black.activeFlag());

        // Decided again at every enabling.
        black.setActive(true);
        // Black was just switched on by hand, so only a fresh enabling can hide it again, and that
        // requires switching the component off first.
        switcher.setEnabled(false);
        switcher.setEnabled(true);
        EXPECT_TRUE(white.activeFlag());
        EXPECT_FALSE(black.activeFlag());
    }
}

TEST(BlackSwitcherTest, MissingObjectsAreSkipped) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& white = runtime->createObject("white");
    white.setActive(false);
    // This holder is already active, so white is assigned after the component is added, and the
    // off and on below runs the decision with white set.
    auto& switcher = runtime->createObject("switcher").addComponent<BlackSwitcher>();
    switcher.white = &white;
    switcher.setEnabled(false);
    switcher.setEnabled(true);  // black is not set
    EXPECT_TRUE(white.activeFlag());
    EXPECT_FALSE(BlackSwitcher::IsBlackMode());
}

}  // namespace
