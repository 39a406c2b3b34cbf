// The dialog screens: a confirmation answers once, after its close, and is gone; the
// tutorial steps within its pages and reports its dismissal at once; the toast shows one
// text at a time and hides after 2 s of game time; the message box and the mask show what
// they are given.
#include "engine/content/registration.h"
#include "engine/log/log.h"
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

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::Entry;
using testing_support::TestPanel;
using torvin::manager::GameEvent;
using torvin::ui::ConfirmCanvasController;
using torvin::ui::MaskController;
using torvin::ui::MessageCanvasController;
using torvin::ui::ToastCanvasController;
using torvin::ui::TutorialController;

// Stands for the hub above the screens: notes the dismissal reports it receives.
class DismissalListener : public engine::Component {
public:
    // Holds raw addresses, good for comparison only while the reported screen lives; once the
    // screen is destroyed, a test may still check the count.
    std::vector<engine::Component*> reports;
    void ScreenDismissed(engine::Component* screen) { reports.push_back(screen); }
};
// Runs during static initialisation, so the component and its operation are registered under these
// names before a test body starts.
const auto registered = engine::registerComponent<DismissalListener>("DismissalListener")
                            .operation("ScreenDismissed", &DismissalListener::ScreenDismissed);

// Shared by the confirmation, tutorial and message box tests. The journal collects panel events
// and answers in one time-ordered list, which is how the tests prove that an answer comes after
// its close.
class Dialogs : public testing_support::PanelTest {
protected:
    // A confirmation screen of type T under the canvas, its panel below it, set up with an
    // answer callback that notes the answer, as the hub creates one.
    template <class T>
    T& makeConfirmation(bool withPanel = true) {
        // The panel is built before the controller is added. No pointer to it is handed over,
        // unlike in makeToast, so the controller depends on the panel's place below the screen.
        engine::SceneObject& screen = element("Confirm", nullptr, {0, 0}, {1080, 1920});
        if (withPanel) {
            panel = makePanel("Panel", &screen);
        }
        T& controller = screen.addComponent<T>();
        // The callback captures the fixture, so it may run only while the fixture lives. Its note
        // lands in the same journal as the panel's own events.
        controller.Setup([this](bool answer) { note(answer ? "answer yes" : "answer no"); });
        return controller;
    }
    // Describes the panel made last: a further makeConfirmation replaces it, and the call without
    // a panel leaves it as it was.
    TestPanel panel;
};

// Both buttons go through one timeline counted from the first press: second press at 0.1 s, last
// look before the end at 0.7 s, close ended and answer given at 0.75 s, final check at 1.2 s.
TEST_F(Dialogs, AConfirmationOpensAtOnceAndAnswersOnceAfterItsClose) {
    struct Case {
        const char* name;
        // A pointer to member lets the loop press either button with the same code, so the two
        // cases differ only in answer and pitch.
        void (ConfirmCanvasController::*press)();
        const char* answer;
        float lowestPitch;  // of the click each press plays
        float highestPitch;
    };
    const Case cases[] = {
        {"confirm", &ConfirmCanvasController::Confirm, "answer yes", 1.0f, 1.0f},
        {"cancel", &ConfirmCanvasController::Cancel, "answer no", 0.6f, 0.8f},
    };
    addAudioPlayer();
    // The audio player is added once and its clicks add up over the cases. The first case ends
    // with 2 clicks, so the second expects 4 and checks the pitches from index 2 on.
    std::size_t clicksBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto& confirm = makeConfirmation<ConfirmCanvasController>();
        // The screen is destroyed within this iteration, which leaves the plain reference
        // dangling; the handle can still be asked whether the screen exists.
        engine::Handle<ConfirmCanvasController> screen(&confirm);
        runUntil(now() + 0.3);
        ASSERT_TRUE(panel.content->object().isActiveInTree()) << "created and opened at once";
        EXPECT_FLOAT_EQ(panel.content->alpha(), 1.0f);

        // Taken before the press, because the expected journal times are offsets from this moment.
        const double pressed = now();
        (confirm.*c.press)();
        runUntil(pressed + 0.1);
        (confirm.*c.press)();  // a second press while the close plays: no second answer
        // Just short of the 0.75 s the close takes, so an answer given at the press or during the
        // close would already have removed the screen.
        runUntil(pressed + 0.7);
        EXPECT_TRUE(screen) << "no answer before the close has ended";
        runUntil(pressed + 1.2);
        // Whatever was noted while the panel opened lies before these three entries. A second
        // close or a second answer would shift the tail and fail the comparison, so this one check
        // covers both order and number.
        const std::vector<Entry> tail(journal.end() - 3, journal.end());
        EXPECT_EQ(tail, (std::vector<Entry>{{pressed, "Panel closeBegan"},
                                            {pressed + 0.75, "Panel closeEnded"},
                                            {pressed + 0.75, c.answer}}))
            << "one close, one answer, after the close";
        EXPECT_FALSE(screen) << "the screen is gone once it has answered";
        const std::vector<float> pitches = clickPitches();
        // Asserted rather than expected, since the loop below would otherwise judge a wrong set of
        // clicks.
        ASSERT_EQ(pitches.size(), clicksBefore + 2) << "each press clicks, answered or not";
        for (std::size_t i = clicksBefore; i < pitches.size(); ++i) {
            EXPECT_GE(pitches[i], c.lowestPitch);
            EXPECT_LE(pitches[i], c.highestPitch);
        }
        clicksBefore = pitches.size();
    }
}

// The answer hangs on the end of the panel's close, so with no panel there is nothing to end.
// Waiting 2 s, well beyond the 0.75 s of a normal close, rules out an answer that is merely late.
TEST_F(Dialogs, AConfirmationWithoutAPanelNeverAnswersAndStays) {
    auto& confirm = makeConfirmation<ConfirmCanvasController>(false);
    engine::Handle<ConfirmCanvasController> screen(&confirm);
    runtime->runFrame();
    confirm.Confirm();
    confirm.Cancel();
    runUntil(now() + 2.0);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(screen);
}

// Moves past either end are ignored and make no click. With three pages, "prev" at 0 stays, two
// "next" reach 2, the third stays, two "prev" return to 0 and the last stays: seven moves, four
// changes, four clicks.
TEST_F(Dialogs, TheTutorialStepsWithinItsPages) {
    struct Case {
        const char* name;
        int pages;
        std::vector<std::string> moves;  // "next" or "prev"
        std::vector<int> indices;        // the page after each move
        std::size_t clicks;              // one for each move that changes the page
    };
    const Case cases[] = {
        {"one page never moves", 1, {"next", "prev", "next"}, {0, 0, 0}, 0},
        {"three pages",
         3,
         {"prev", "next", "next", "next", "prev", "prev", "prev"},
         {0, 1, 2, 2, 1, 0, 0},
         4},
    };
    addAudioPlayer();
    std::size_t clicksBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tutorial takes the same Setup callback as a confirmation, so the same helper builds
        // it.
        auto& tutorial = makeConfirmation<TutorialController>();
        std::vector<engine::SceneObject*> pages;
        for (int i = 0; i < c.pages; ++i) {
            pages.push_back(
                &element(fmt::format("Page{}", i), &panel.inner->object(), {0, 0}, {800, 800}));
            // The steps are filled in before the first frame runs, because the start-up check
            // below expects the controller to have shown page 0 and hidden the others by then.
            tutorial.steps.emplace_back(pages.back());
        }
        runtime->runFrame();
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i]->activeFlag(), i == 0) << "only the first page shows at start";
        }
        for (std::size_t m = 0; m < c.moves.size(); ++m) {
            // A move other than "next" counts as "prev", so a misspelt entry in the table would
            // step back.
            c.moves[m] == "next" ? tutorial.NextStep() : tutorial.PrevStep();
            // Each move starts from the result of the one before, so a wrong index ends the test
            // here instead of failing the later moves as well.
            ASSERT_EQ(tutorial.currentIndex, c.indices[m]) << "after move " << m;
            for (std::size_t i = 0; i < pages.size(); ++i) {
                EXPECT_EQ(pages[i]->activeFlag(), static_cast<int>(i) == c.indices[m]);
            }
        }
        const std::vector<float> pitches = clickPitches();
        EXPECT_EQ(pitches.size(), clicksBefore + c.clicks);
        for (std::size_t i = clicksBefore; i < pitches.size(); ++i) {
            EXPECT_FLOAT_EQ(pitches[i], 1.0f);
        }
        clicksBefore = pitches.size();
        // The journal and answers play no part here, so the screen is removed directly; the frame
        // after it lets the removal finish before the next case builds its own.
        tutorial.object().destroy();
        runtime->runFrame();
    }
}

TEST_F(Dialogs, CompletingTheTutorialReportsAtOnceAndAnswersYesAfterTheClose) {
    // Placed on the root, above the screen, where the tutorial's report has to arrive without the
    // test connecting the two.
    auto& hub = root->addComponent<DismissalListener>();
    auto& tutorial = makeConfirmation<TutorialController>();
    engine::Handle<TutorialController> screen(&tutorial);
    // The opening is over by now; clearing the journal afterwards allows the whole of it to be
    // compared below, not just its tail.
    runUntil(now() + 0.3);
    journal.clear();
    const double pressed = now();
    tutorial.ComplateTutorial();
    // Checked before another frame runs, so the report must come from within the call itself, 0.75
    // s ahead of the answer.
    EXPECT_EQ(hub.reports, std::vector<engine::Component*>{&tutorial}) << "reported at once";
    runUntil(pressed + 1.0);
    EXPECT_EQ(journal, (std::vector<Entry>{{pressed, "Panel closeBegan"},
                                           {pressed + 0.75, "Panel closeEnded"},
                                           {pressed + 0.75, "answer yes"}}));
    EXPECT_FALSE(screen);
    // Still one report after the close has ended and the screen is gone: the end of the close does
    // not report a second time.
    EXPECT_EQ(hub.reports.size(), 1u);
}

class Toasts : public testing_support::PanelTest {
protected:
    ToastCanvasController* toast = nullptr;
    engine::TextLabel* text = nullptr;
    TestPanel panel;

    // The controller gets its panel and label by hand, and before the first frame, so its start-up
    // finds them set. Without a panel it receives whatever an untouched TestPanel holds. The tests
    // raise right after this returns.
    void makeToast(bool withPanel = true) {
        engine::SceneObject& screen = element("Toast", nullptr, {0, 0}, {1080, 1920});
        if (withPanel) {
            panel = makePanel("Panel", &screen);
        }
        text = &element("Text", &screen, {0, 0}, {1080, 200}).addComponent<engine::TextLabel>();
        toast = &screen.addComponent<ToastCanvasController>();
        toast->tweeningCanvas = panel.panel;
        toast->toastText = text;
        runtime->runFrame();
    }
};

// Two clocks are at work: now() advances with the frames, while the 2 s of display count game
// time, which stands still until the test sets the speed to 1.
TEST_F(Toasts, OneToastAtATimeHiddenAfterTwoSecondsOfGameTime) {
    makeToast();
    GameEvent::ToastPoped.raise("first");
    GameEvent::ToastPoped.raise("second");  // same frame: dropped
    EXPECT_EQ(text->text(), "first");
    EXPECT_TRUE(toast->isToasting);

    // Far more than 2 s of frames, yet the toast stays, so the countdown cannot be running on the
    // frame clock.
    runUntil(now() + 5.0);
    EXPECT_TRUE(panel.content->object().activeFlag()) << "the game clock stands still";
    GameEvent::ToastPoped.raise("third");
    EXPECT_EQ(text->text(), "first") << "a request while toasting is dropped";

    runtime->clock().setGameSpeed(1.0f);
    // The countdown begins to move only here, so the times below are measured from this point and
    // not from the raise.
    const double running = now();
    runUntil(running + 1.9);
    EXPECT_TRUE(panel.content->object().activeFlag()) << "shown for 2 s of game time";
    runUntil(running + 2.05);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().what, "Panel closeBegan");
    // The countdown can be noticed only on a frame, so the close may begin up to one frame off;
    // the small extra absorbs rounding.
    EXPECT_NEAR(journal.back().at, running + 2.0, kFrame + 1e-6);
    // A close begun near 2.0 s that lasts the 0.75 s seen with the confirmations ends near 2.75 s,
    // so 2.8 s lies just behind it.
    runUntil(running + 2.8);
    EXPECT_FALSE(toast->isToasting) << "idle again once the close has ended";
    EXPECT_FALSE(panel.content->object().activeFlag());

    GameEvent::ToastPoped.raise("fourth");
    EXPECT_EQ(text->text(), "fourth");
    EXPECT_TRUE(toast->isToasting);
}

// The text is set and the toasting flag raised before the panel matters. The flag falls when a
// close ends, and without a panel no close comes, so it still blocks "second" after 5 s of running
// game time.
TEST_F(Toasts, AToastWithoutAPanelShowsNothingAndDropsEveryLaterRequest) {
    makeToast(false);
    GameEvent::ToastPoped.raise("first");
    runtime->clock().setGameSpeed(1.0f);
    runUntil(now() + 5.0);
    GameEvent::ToastPoped.raise("second");
    EXPECT_TRUE(toast->isToasting);
    EXPECT_EQ(text->text(), "first");
}

TEST_F(Toasts, ASecondToastScreenRemovesItselfAndTheFirstKeepsListening) {
    makeToast();
    // The handle follows the whole object, since the surplus toast takes its object with it and
    // not just the component.
    engine::Handle<engine::SceneObject> copy(&runtime->createObject("Toast copy", root));
    copy->addComponent<ToastCanvasController>();
    runtime->runFrame();
    EXPECT_FALSE(copy);
    // The copy's start and removal must leave the shared instance pointing at the first screen,
    // and the raise below shows that its subscription survived too.
    EXPECT_EQ(ToastCanvasController::instance(), toast);
    GameEvent::ToastPoped.raise("hello");
    EXPECT_EQ(text->text(), "hello");
}

// The raised event and the direct call must lead to the same result: title first, body second, the
// labels written at once, with new text replacing the old while the box is open.
TEST_F(Dialogs, TheMessageBoxShowsWhatItIsGivenAndStaysOpen) {
    engine::SceneObject& screen = element("Message", nullptr, {0, 0}, {1080, 1920});
    panel = makePanel("Panel", &screen);
    auto& title = element("Title", &screen, {0, 0}, {10, 10}).addComponent<engine::TextLabel>();
    auto& info = element("Info", &screen, {0, 0}, {10, 10}).addComponent<engine::TextLabel>();
    auto& box = screen.addComponent<MessageCanvasController>();
    box.tweeningCanvas = panel.panel;
    box.titleText = &title;
    box.infoText = &info;
    runtime->runFrame();
    EXPECT_FALSE(panel.content->object().activeFlag());

    GameEvent::MessagePoped.raise("Title", "Body");
    EXPECT_EQ(title.text(), "Title");
    EXPECT_EQ(info.text(), "Body");
    runUntil(now() + 3.0);
    EXPECT_TRUE(panel.content->object().activeFlag()) << "nothing in the code closes it";

    box.PopMessage("Again", "Direct");
    EXPECT_EQ(title.text(), "Again");
    EXPECT_EQ(info.text(), "Direct");
}

// Each case gets a runtime of its own, so a manager from one case cannot be found by the "no
// manager" case that follows.
TEST(Mask, TheCaptionOfTheLanguageTakesTheLocalisedText) {
    struct Case {
        const char* name;
        std::optional<torvin::localization::Language> manager;  // none: no manager
        const char* key;
        // "laid out" is the text the captions start with; finding it afterwards means that
        // ShowMask left that caption alone.
        const char* english;  // captions afterwards
        const char* chinese;
    };
    using torvin::localization::Language;
    const Case cases[] = {
        {"English", Language::ENGLISH, "WAIT", "Please wait", "laid out"},
        {"Chinese", Language::CHINESE, "WAIT", "laid out", "请稍候"},
        {"no key", Language::CHINESE, "", "laid out", "laid out"},
        {"a key the table lacks shows itself", Language::ENGLISH, "MISSING", "MISSING", "laid out"},
        {"no manager: the English caption with the key", std::nullopt, "WAIT", "WAIT", "laid out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto runtime = testing_support::makeRuntime();
        if (c.manager) {
            auto& manager = runtime->createObject("Localization")
                                .addComponent<torvin::localization::LocalizationManager>();
            manager.defaultyLanguage = *c.manager;
            // Builds a text table in memory, so no file needs to exist at the path given.
            const auto table = [](const char* text) {
                return std::make_shared<torvin::localization::LocalizationFile>(
                    torvin::localization::LocalizationFile{"texts/test.json", text});
            };
            // Both tables are filled whatever the language, so the caption's text also reveals
            // which table was consulted. Language and tables are set before the frame that lets
            // the manager start.
            manager.localizationOthers =
                table(R"({"items": [{"key": "WAIT", "value": "Please wait"}]})");
            manager.localizationChineseSimplified =
                table(R"({"items": [{"key": "WAIT", "value": "请稍候"}]})");
            runtime->runFrame();
        }
        engine::SceneObject& screen = runtime->createObject("Mask");
        auto& mask = screen.addComponent<MaskController>();
        // The label sits one level below its language variant. The mask is given the variant,
        // hence the parent() calls below, and must find the label inside it.
        auto caption = [&](const char* name) -> engine::TextLabel& {
            engine::SceneObject& variant = runtime->createObject(name, &screen);
            auto& label =
                runtime->createObject("Caption", &variant).addComponent<engine::TextLabel>();
            label.setText("laid out");
            return label;
        };
        engine::TextLabel& english = caption("English");
        engine::TextLabel& chinese = caption("Chinese");
        mask.enObject = english.object().parent();
        mask.cnObject = chinese.object().parent();
        mask.ShowMask(c.key);
        EXPECT_EQ(english.text(), c.english);
        EXPECT_EQ(chinese.text(), c.chinese);
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

}  // namespace
