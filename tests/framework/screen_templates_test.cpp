// The dialog screens as content lays them out, played by taps on their buttons: each
// template is wired so that it opens when created, answers through its buttons and goes.
#include "engine/content/asset_cache.h"
#include "engine/content/template.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text_label.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/game_event.h"
#include "framework/ui/confirm_canvas_controller.h"
#include "framework/ui/mask_controller.h"
#include "framework/ui/message_canvas_controller.h"
#include "framework/ui/toast_canvas_controller.h"
#include "framework/ui/tutorial_controller.h"
#include "tests/framework/panel_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace ui = torvin::ui;
using torvin::manager::GameEvent;

// Plays the dialog screens from their content templates with real taps. The constructor brings in
// the localisation table first, then each test copies one template under the canvas, runs frames
// or game seconds, and taps buttons by their path below the screen. The checks read the labels and
// whether "Content" is active, so renaming an object in a template breaks the paths used here.
class ScreenTemplates : public testing_support::PanelTest {
protected:
    ScreenTemplates() {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function with a
        // form a constructor does not allow.
        engine::SceneObject* localization = copy("templates/framework/localization.json");
        EXPECT_NE(localization, nullptr);
        runtime->runFrame();  // the table loads
    }

    // A copy of the template at `path` under the canvas, as the hub creates a screen.
    engine::SceneObject* copy(const std::string& path) {
        // A template that does not load gives null, so each test asserts on the copy before using
        // it.
        const auto file = runtime->system<engine::AssetCache>().load<engine::Template>(path);
        return file ? file->makeCopy(*runtime, root) : nullptr;
    }
    // A tap in the middle of the object's rectangle.
    void tapOn(engine::SceneObject& screen, const std::string& path) {
        // A failed ASSERT here leaves only this helper: the test goes on without the tap.
        engine::SceneObject* target = screen.find(path);
        ASSERT_NE(target, nullptr) << path;
        const engine::RectGeometry geometry = engine::geometryOf(*target);
        // The centre is in the object's own coordinates and goes through toScreen to become a tap
        // position. It is worked out at each call, so a panel that moves or scales is hit where it
        // is now.
        tap(engine::applyAffine(geometry.toScreen, geometry.rect.center()));
    }
    // A screen without a "Content" child counts as not shown. The check covers the parents too, so
    // an active "Content" under an inactive parent is also not shown.
    static bool shown(engine::SceneObject& screen) {
        engine::SceneObject* content = screen.find("Content");
        return content && content->isActiveInTree();
    }
};

TEST_F(ScreenTemplates, TheConfirmationOpensAtOnceAndAnswersByItsButtons) {
    struct Case {
        const char* button;
        bool answer;
    };
    // Each answer needs its own copy, since answering destroys the screen.
    for (const Case& c : {Case{"Content/Card/Yes", true}, Case{"Content/Card/No", false}}) {
        SCOPED_TRACE(c.button);
        engine::SceneObject* screen = copy("templates/framework/confirm_screen.json");
        ASSERT_NE(screen, nullptr);
        auto* confirm = screen->component<ui::ConfirmCanvasController>();
        ASSERT_NE(confirm, nullptr);
        // The count shows a second answer that the flag alone would hide, as both taps give the
        // same value.
        int answers = 0;
        bool answered = false;
        confirm->Setup([&](bool answer) {
            ++answers;
            answered = answer;
        });
        // The handle turns false once the object is destroyed, while the raw pointer would dangle.
        // After the closing second only the handle may be used.
        engine::Handle<engine::SceneObject> alive(screen);
        runUntil(now() + 0.5);
        ASSERT_TRUE(shown(*screen)) << "created and opened at once";
        auto* title = screen->find("Content/Card/Title/Text")->component<engine::TextLabel>();
        EXPECT_NE(title->text(), "LOCALIZATION_KEY_CONFIRM_TITLE") << "the title is localised";

        tapOn(*screen, c.button);
        tapOn(*screen, c.button);  // twice, while the close plays
        runUntil(now() + 1.0);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answered, c.answer);
        EXPECT_FALSE(alive) << "the screen is gone";
    }
}

TEST_F(ScreenTemplates, TheTutorialStepsByItsArrowsAndAnswersYesWhenDone) {
    engine::SceneObject* screen = copy("templates/framework/tutorial_screen.json");
    ASSERT_NE(screen, nullptr);
    auto* tutorial = screen->component<ui::TutorialController>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->steps.size(), 3u);
    bool answered = false;
    tutorial->Setup([&](bool answer) { answered = answer; });
    engine::Handle<engine::SceneObject> alive(screen);
    runUntil(now() + 0.5);
    // Gives the index of the active page, or -1 when none is. A second active page fails the check
    // inside the loop. It reads each page's own flag, not its parents'.
    const auto page = [&] {
        int shownPage = -1;
        for (std::size_t i = 0; i < tutorial->steps.size(); ++i) {
            if (tutorial->steps[i]->activeFlag()) {
                EXPECT_EQ(shownPage, -1) << "one page at a time";
                shownPage = static_cast<int>(i);
            }
        }
        return shownPage;
    };
    EXPECT_EQ(page(), 0);
    // From page 0 the taps lead to 1, then 2, and the third stays on 2: the last page does not
    // wrap round.
    for (int expected : {1, 2, 2}) {
        tapOn(*screen, "Content/Card/Next");
        EXPECT_EQ(page(), expected);
    }
    tapOn(*screen, "Content/Card/Previous");
    EXPECT_EQ(page(), 1);
    // Done is tapped on page 1, not the last one, and still answers yes.
    tapOn(*screen, "Content/Card/Done");
    runUntil(now() + 1.0);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(alive);
}

TEST_F(ScreenTemplates, TheToastShowsItsTextAndGoesByItself) {
    engine::SceneObject* screen = copy("templates/framework/toast_screen.json");
    ASSERT_NE(screen, nullptr);
    runtime->runFrame();
    EXPECT_FALSE(shown(*screen));
    runtime->clock().setGameSpeed(1.0f);
    // No frame runs between the event and the text check, so the label must be filled while the
    // event is being raised.
    GameEvent::ToastPoped.raise("Not enough coins!");
    EXPECT_EQ(screen->find("Content/Plate/Text")->component<engine::TextLabel>()->text(),
              "Not enough coins!");
    runUntil(now() + 1.0);
    EXPECT_TRUE(shown(*screen));
    // The waits add up: the toast is still up 1 second after the event and gone by 3 seconds, with
    // no tap.
    runUntil(now() + 2.0);
    EXPECT_FALSE(shown(*screen));
    EXPECT_FALSE(screen->component<ui::ToastCanvasController>()->isToasting);
}

TEST_F(ScreenTemplates, TheMessageBoxClosesByItsButton) {
    engine::SceneObject* screen = copy("templates/framework/message_screen.json");
    ASSERT_NE(screen, nullptr);
    runtime->runFrame();
    // Unlike the confirmation, the box stays hidden after its first frame until a message is given
    // to it.
    EXPECT_FALSE(shown(*screen));
    screen->component<ui::MessageCanvasController>()->PopMessage("Title", "Body");
    runUntil(now() + 0.5);
    EXPECT_TRUE(shown(*screen));
    EXPECT_EQ(screen->find("Content/Card/Title/Text")->component<engine::TextLabel>()->text(),
              "Title");
    EXPECT_EQ(screen->find("Content/Card/Text")->component<engine::TextLabel>()->text(), "Body");
    // The box's labels take the font of the language (the template lays them out in bold).
    const auto* localization = torvin::localization::LocalizationManager::Find(*runtime);
    ASSERT_NE(localization, nullptr);
    // The expected font follows the language the manager reports, so the test holds in either one.
    const char* family = localization->isChinese() ? "WenQuanYi Micro Hei" : "DejaVu Sans";
    for (const char* label : {"Content/Card/Title/Text", "Content/Card/Text"}) {
        EXPECT_EQ(screen->find(label)->component<engine::TextLabel>()->font(), family) << label;
    }
    tapOn(*screen, "Content/Card/OK");
    runUntil(now() + 1.0);
    EXPECT_FALSE(shown(*screen));
}

TEST_F(ScreenTemplates, TheMaskCaptionsTheKeyInTheLanguageShown) {
    engine::SceneObject* screen = copy("templates/framework/mask_screen.json");
    ASSERT_NE(screen, nullptr);
    // The mask is asked for before the screen has run a frame; the caption is checked after just
    // one.
    screen->component<ui::MaskController>()->ShowMask("LOCALIZATION_KEY_NO_VIDEO");
    runtime->runFrame();
    const auto* localization = torvin::localization::LocalizationManager::Find(*runtime);
    ASSERT_NE(localization, nullptr);
    const char* shownCaption = localization->isChinese() ? "Caption CN" : "Caption EN";
    engine::SceneObject* caption = screen->find(shownCaption);
    EXPECT_TRUE(caption->isActiveInTree());
    // The expected text comes from the same table by the same key, so rewording the translation
    // does not break the test.
    EXPECT_EQ(caption->component<engine::TextLabel>()->text(),
              localization->GetLocalizedValue("LOCALIZATION_KEY_NO_VIDEO"));
}

}  // namespace
