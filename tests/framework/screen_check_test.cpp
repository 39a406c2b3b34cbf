// The content check of the dialog screens: a confirmation or tutorial template without an
// active panel is reported, since it could never answer.
#include "framework/ui/screen_check.h"

#include "tests/content/content_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ScreenCheck, AQuestionWithoutAnActivePanelIsReported) {
    content_test::TempContent content;
    // A panel below the root, and one on the root: both fine.
    content.write("templates/fine.json", R"({"object": {"name": "Ask", "components": [
        {"type": "ConfirmCanvasController"}], "children": [{"name": "Panel", "components": [
        {"type": "TweeningCanvas"}]}]}})");
    content.write("templates/fine_root.json", R"({"object": {"name": "Ask", "components": [
        {"type": "TutorialController"}, {"type": "TweeningCanvas"}]}})");
    // No panel; a panel only on an inactive object; not a question at all.
    content.write("templates/bare.json", R"({"object": {"name": "Ask", "components": [
        {"type": "LayoutRect"}, {"type": "ConfirmCanvasController"}]}})");
    content.write("templates/hidden.json", R"({"object": {"name": "Ask", "components": [
        {"type": "TutorialController"}], "children": [{"name": "Panel", "active": false,
        "components": [{"type": "TweeningCanvas"}]}]}})");
    content.write("templates/plain.json", R"({"object": {"name": "Thing", "components": [
        {"type": "LayoutRect"}]}})");
    content.write("broken.json", "{ not json");
    EXPECT_EQ(content_test::describe(torvin::ui::checkScreenTemplates(content.root())),
              "templates/bare.json: $.object.components[1]: the ConfirmCanvasController screen "
              "has no active TweeningCanvas on its root or below, so it can never open nor "
              "answer, and the hub would wait for its answer for the rest of the run\n"
              "templates/hidden.json: $.object.components[0]: the TutorialController screen has "
              "no active TweeningCanvas on its root or below, so it can never open nor answer, "
              "and the hub would wait for its answer for the rest of the run\n");
}

TEST(ScreenCheck, TheGamesScreensAllHaveTheirPanels) {
    const char* content = std::getenv("STRAVO_CONTENT_DIR");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content_test::describe(torvin::ui::checkScreenTemplates(content)), "");
}

}  // namespace
