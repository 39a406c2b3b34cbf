// The panel protocol on real time while the game stands still: when opens and closes call
// back, what the notification lists raise and in which order, when touches are refused, and
// how a controller switches, pops up and closes its panels by key.
#include "engine/log/log.h"
#include "engine/ui/layout_rect.h"
#include "framework/ui/tweening_canvas.h"
#include "framework/ui/tweening_canvas_controller.h"
#include "tests/framework/panel_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::Entry;
using testing_support::TestPanel;
using torvin::ui::AnimationType;
using torvin::ui::TweeningCanvas;
using torvin::ui::TweeningCanvasController;

class Panels : public testing_support::PanelTest {};

struct TimingCase {
    const char* name;
    std::function<void(TweeningCanvas&)> configure;
    bool closes;  // the panel starts shown and closes; otherwise it opens
    double ends;  // when the ended list and the callback come, after the call
};

TEST_F(Panels, CallbacksFollowTheContentFadeNotThePanelAnimation) {
    // The content fade takes 0.25 s. An open starts it at once, whatever its own animation does. A
    // close first waits for its duration and delay: 0.5 + 0.25 = 0.75 by default, 0.2 + 0.1 + 0.25
    // = 0.55 with a delay, and 0 + 0.25 = 0.25 without a duration.
    const TimingCase cases[] = {
        {"defaults open", [](TweeningCanvas&) {}, false, 0.25},
        {"defaults close after the 0.5 s close duration", [](TweeningCanvas&) {}, true, 0.75},
        {"a 0.5 s scale still calls back at 0.25 s",
         [](TweeningCanvas& p) {
             p.openAnimationType = AnimationType::SCALE;
             p.openStartValue = 0.0f;
             p.openDuration = 0.5f;
         },
         false, 0.25},
        {"a delayed open animation does not delay the callback",
         [](TweeningCanvas& p) {
             p.openAnimationType = AnimationType::FADE;
             p.openDelay = 0.4f;
         },
         false, 0.25},
        {"a close waits for its duration and delay",
         [](TweeningCanvas& p) {
             p.closeAnimationType = AnimationType::AnchorPosY;
             p.closeDuration = 0.2f;
             p.closeDelay = 0.1f;
         },
         true, 0.55},
        {"a close without duration fades at once",
         [](TweeningCanvas& p) { p.closeDuration = 0.0f; }, true, 0.25},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        TestPanel made = makePanel("P");
        // Set before the frame below, because the panel's first activation uses it to decide
        // whether the panel starts shown.
        made.panel->defaultCanvas = c.closes;
        c.configure(*made.panel);
        runtime->runFrame();  // the panel's first activation
        const double start = now();
        if (c.closes) {
            made.panel->Close(noting("callback"));
        } else {
            made.panel->Open(noting("callback"));
        }
        // Runs 0.3 s past the expected end, so a notification that came late or twice would also
        // be in the journal.
        runUntil(start + c.ends + 0.3);
        const char* verb = c.closes ? "close" : "open";
        // The last two entries share a time but not a rank: the ended list is raised before the
        // callback.
        const std::vector<Entry> expected{
            {start, fmt::format("P {}Began", verb)},
            {start + c.ends, fmt::format("P {}Ended", verb)},
            {start + c.ends, "callback"},
        };
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(made.content->object().activeFlag(), !c.closes);
        EXPECT_FLOAT_EQ(made.content->alpha(), c.closes ? 0.0f : 1.0f);
        made.screen->destroy();
        runtime->runFrame();
    }
}

TEST_F(Panels, AnimationsMoveTheInnerGroupOnRealTime) {
    struct Case {
        AnimationType type;
        std::function<float(const TestPanel&)> read;
    };
    const Case cases[] = {
        {AnimationType::FADE, [](const TestPanel& p) { return p.inner->alpha(); }},
        {AnimationType::SCALE,
         [](const TestPanel& p) { return p.inner->transform().localScale().y; }},
        {AnimationType::AnchorPosX,
         [](const TestPanel& p) { return p.innerRect->anchoredPosition().x; }},
        {AnimationType::AnchorPosY,
         [](const TestPanel& p) { return p.innerRect->anchoredPosition().y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TestPanel made = makePanel("P");
        made.panel->openAnimationType = c.type;
        made.panel->openStartValue = 0.2f;
        made.panel->openEndValue = 0.6f;
        made.panel->openDuration = 0.5f;
        made.panel->openDelay = 0.1f;
        made.panel->Open();
        EXPECT_FLOAT_EQ(c.read(made), 0.2f) << "the start value is set inside the call";
        // With a delay of 0.1 s and a duration of 0.5 s, this is (0.35 - 0.1) / 0.5 = half of the
        // way: 0.2 + 0.5 * (0.6 - 0.2) = 0.4. The next wait ends 0.65 s after the call, past the
        // animation's end at 0.6 s, where the value must rest on the end value.
        runUntil(now() + 0.35);
        EXPECT_NEAR(c.read(made), 0.4f, 1e-4) << "half way after the delay (linear)";
        runUntil(now() + 0.3);
        EXPECT_FLOAT_EQ(c.read(made), 0.6f);
        made.screen->destroy();
        runtime->runFrame();
    }
}

TEST_F(Panels, OtherTypesAndMissingRectanglesAnimateNothingButStillCallBack) {
    for (AnimationType type : {AnimationType::NONE, AnimationType::PosX, AnimationType::PosY,
                               AnimationType::AnchorPosX}) {
        SCOPED_TRACE(static_cast<int>(type));
        TestPanel made = makePanel("P");
        // AnchorPosX does animate in the test above; here it stands for an animation whose target
        // has lost its LayoutRect.
        const bool noRect = type == AnimationType::AnchorPosX;
        if (noRect) {
            made.innerRect->destroy();  // nothing to slide
            made.innerRect = nullptr;
            runtime->runFrame();
        }
        made.panel->openAnimationType = type;
        // 5 and 7 differ from the values at rest (alpha 1, scale 1, position 140, 560), so an
        // animation that wrote one of those would show in the checks below.
        made.panel->openStartValue = 5.0f;
        made.panel->openEndValue = 7.0f;
        bool called = false;
        made.panel->Open([&] { called = true; });
        runUntil(now() + 0.6);
        EXPECT_TRUE(called);
        EXPECT_FLOAT_EQ(made.inner->alpha(), 1.0f);
        EXPECT_FLOAT_EQ(made.inner->transform().localScale().x, 1.0f);
        if (!noRect) {
            EXPECT_EQ(made.innerRect->anchoredPosition(), glm::vec2(140.0f, 560.0f));
        }
        made.screen->destroy();
        runtime->runFrame();
    }
}

TEST_F(Panels, TouchesAreRefusedOnlyWhileTheContentFades) {
    TestPanel made = makePanel("P");
    runtime->runFrame();
    EXPECT_FALSE(made.content->object().activeFlag()) << "a panel not marked default starts hidden";
    made.panel->Open();

    struct Step {
        double at;
        bool takesInput;  // interactable and blocking
        bool clicks;
    };
    // Open at 0.05: fading in until 0.30. Close at 0.40: the 0.5 s panel animation with the
    // content still taking touches, then the fade out from 0.90 to 1.15, then hidden.
    const double opened = now();
    bool closed = false;
    const Step steps[] = {
        {0.10, false, false}, {0.25, false, false}, {0.35, true, true},   {0.60, true, true},
        {0.85, true, true},   {0.95, false, false}, {1.10, false, false}, {1.25, false, false},
    };
    for (const Step& step : steps) {
        // Close is called once, on the way to the first step after 0.4, at 0.05 + 0.35 = 0.40 s.
        // The step at 0.35 before it still meets a fully open panel.
        if (!closed && step.at > 0.4) {
            runUntil(opened + 0.35);
            made.panel->Close();
            closed = true;
        }
        // Step times count from the start of the fixture, while `opened` is already 0.05, so 0.05
        // is taken off again: the step at 0.60 waits until 0.05 + 0.60 - 0.05 = 0.60 s.
        runUntil(opened + step.at - 0.05);
        SCOPED_TRACE(fmt::format("at {:.2f} s", now() - opened));
        const std::size_t before = journal.size();
        tapMiddle();
        // The journal must have grown too, or a click noted in an earlier step could count again.
        const bool clicked = journal.size() > before && journal.back().what == "P clicked";
        EXPECT_EQ(clicked, step.clicks);
        if (made.content->object().activeFlag()) {
            EXPECT_EQ(made.content->interactable(), step.takesInput);
            EXPECT_EQ(made.content->blocksInput(), step.takesInput);
        }
    }
    EXPECT_FALSE(made.content->object().activeFlag());
}

TEST_F(Panels, OpenAndCloseClickOnlyWhenTheirSoundIsSet) {
    struct Case {
        bool openSFX;
        bool closeSFX;
        std::vector<std::pair<float, float>> clicks;  // the pitch range of each click
    };
    // Opening clicks at a pitch of exactly 1 and closing at one between 0.6 and 0.8, which is how
    // the two are told apart.
    const Case cases[] = {
        {false, false, {}},
        {true, false, {{1.0f, 1.0f}}},
        {false, true, {{0.6f, 0.8f}}},
        {true, true, {{1.0f, 1.0f}, {0.6f, 0.8f}}},
    };
    addAudioPlayer();
    // Clicks keep playing from one case to the next, so each case looks only at those past this
    // count. The totals after the four cases are 0, 1, 2 and 4, within the eight sources of the
    // pool.
    std::size_t clicksBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("open {}, close {}", c.openSFX, c.closeSFX));
        TestPanel made = makePanel("P");
        made.panel->openSFX = c.openSFX;
        made.panel->closeSFX = c.closeSFX;
        made.panel->Open();
        made.panel->Close();
        // No frame runs between the two calls and this check, so the sounds have to start inside
        // Open and Close.
        const std::vector<float> pitches = clickPitches();
        ASSERT_EQ(pitches.size(), clicksBefore + c.clicks.size());
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            EXPECT_GE(pitches[clicksBefore + i], c.clicks[i].first);
            EXPECT_LE(pitches[clicksBefore + i], c.clicks[i].second);
        }
        clicksBefore = pitches.size();
        made.screen->destroy();
    }
}

TEST_F(Panels, AScreenCreatedAndOpenedAtOnceStaysVisible) {
    // The first-activation step runs before the first Open, so the frame's later first
    // activation hides nothing.
    TestPanel made = makePanel("P");
    made.panel->Open(noting("opened"));
    runUntil(0.5);
    EXPECT_TRUE(made.content->object().isActiveInTree());
    EXPECT_FLOAT_EQ(made.content->alpha(), 1.0f);
    // The entries are openBegan, openEnded and then the callback, each noted once.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[2].what, "opened");
}

TEST_F(Panels, APanelGoneBeforeItsFadeEndsNeverCallsBack) {
    TestPanel made = makePanel("P");
    runtime->runFrame();
    made.panel->Open(noting("opened"));
    runtime->runFrame();
    // The panel opened at 0.05 s and goes at 0.10 s, well before its fade would end at 0.30 s.
    // Neither the ended list nor the callback may follow.
    made.screen->destroy();
    runUntil(1.0);
    EXPECT_EQ(journal, (std::vector<Entry>{{0.05, "P openBegan"}}));
}

// A screen of three panels under one controller, A marked default.
class Controllers : public testing_support::PanelTest {
protected:
    // Members are initialized in the order they are declared, so the screen exists before the
    // panels are put under it, and the panels are created as A, B, C. Keep this order: the tests
    // below depend on which panel comes first.
    engine::SceneObject* screen = &element("Screen", nullptr, {0, 0}, {1080, 1920});
    TestPanel a = makePanel("A", screen);
    TestPanel b = makePanel("B", screen);
    TestPanel c = makePanel("C", screen);
    TweeningCanvasController* controller = nullptr;

    // Call it after the test has set keys, default marks and active flags, because these are taken
    // up when the controller is created and in the first frame. Clearing the journal leaves only
    // what the test's own calls cause.
    void createController() {
        controller = &screen->addComponent<TweeningCanvasController>();
        runtime->runFrame();  // first activations
        journal.clear();
    }
    TweeningCanvas* current() const { return controller->currentCanvas.get(); }
    // Lists the panels whose content is active, in the order A, B, C whatever order they were
    // opened in.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (const TestPanel* p : {&a, &b, &c}) {
            if (p->content->object().activeFlag()) {
                names.push_back(p->screen->name());
            }
        }
        return names;
    }
};

TEST_F(Controllers, SwitchClosesTheCurrentThenOpensTheNextAndMakesItCurrentOnceOpen) {
    a.panel->defaultCanvas = true;
    createController();
    EXPECT_EQ(current(), a.panel);
    const double start = now();
    // The close takes 0.75 s and the open 0.25 s more, so B is open 1.0 s after the call. At 0.9 s
    // B is already fading in, yet A is still current.
    controller->SwitchCanvas("B");
    runUntil(start + 0.9);
    EXPECT_EQ(current(), a.panel) << "B is current only once it has opened";
    runUntil(start + 1.2);
    EXPECT_EQ(current(), b.panel);
    EXPECT_EQ(shown(), std::vector<std::string>{"B"});
    const std::vector<Entry> expected{
        {start, "A closeBegan"},
        {start + 0.75, "A closeEnded"},
        {start + 0.75, "B openBegan"},
        {start + 1.0, "B openEnded"},
    };
    EXPECT_EQ(journal, expected);
}

TEST_F(Controllers, SwitchToTheCurrentKeyClosesAndReopensIt) {
    a.panel->defaultCanvas = true;
    createController();
    const double start = now();
    // The current key gets no shortcut: the panel goes through its whole close and then its whole
    // open.
    controller->SwitchCanvas("A");
    runUntil(start + 1.2);
    const std::vector<Entry> expected{
        {start, "A closeBegan"},
        {start + 0.75, "A closeEnded"},
        {start + 0.75, "A openBegan"},
        {start + 1.0, "A openEnded"},
    };
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(current(), a.panel);
    EXPECT_EQ(shown(), std::vector<std::string>{"A"});
}

TEST_F(Controllers, AnUnknownKeyLeavesNothingShownAndTheClosedPanelCurrent) {
    a.panel->defaultCanvas = true;
    createController();
    // The current panel closes even though the next key is unknown, and since nothing opens,
    // nothing replaces it as current.
    controller->SwitchCanvas("Nope");
    runUntil(now() + 1.2);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(current(), a.panel);

    // The next switch closes the hidden panel once more (its fade runs from alpha 0).
    journal.clear();
    const double start = now();
    // A is hidden by now but still current, so C has to wait the full 0.75 s of A's second close.
    controller->SwitchCanvas("C");
    runUntil(start + 1.2);
    const std::vector<Entry> expected{
        {start, "A closeBegan"},
        {start + 0.75, "A closeEnded"},
        {start + 0.75, "C openBegan"},
        {start + 1.0, "C openEnded"},
    };
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(shown(), std::vector<std::string>{"C"});
    EXPECT_EQ(current(), c.panel);
}

TEST_F(Controllers, PopupAndCloseLeaveTheCurrentPanelAndIgnoreUnknownKeys) {
    a.panel->defaultCanvas = true;
    createController();
    bool unknownCalled = false;
    // Unlike SwitchCanvas, a popup closes nothing and does not change the current panel. With an
    // unknown key the callback is dropped, not called at once.
    controller->PopupCanvas("B", noting("popped"));
    controller->PopupCanvas("Nope", [&] { unknownCalled = true; });
    runUntil(now() + 0.5);
    EXPECT_EQ(shown(), (std::vector<std::string>{"A", "B"}));
    controller->CloseCanvas("B", noting("closed"));
    controller->CloseCanvas("Nope", [&] { unknownCalled = true; });
    runUntil(now() + 1.0);
    EXPECT_EQ(shown(), std::vector<std::string>{"A"});
    EXPECT_EQ(current(), a.panel);
    EXPECT_FALSE(unknownCalled);
    // The six entries are openBegan, openEnded, "popped", closeBegan, closeEnded and "closed",
    // which puts the two callbacks at 2 and 5.
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal[2].what, "popped");
    EXPECT_EQ(journal[5].what, "closed");
}

TEST_F(Controllers, TwoDefaultPanelsAreBothShownAndTheLaterIsCurrent) {
    a.panel->defaultCanvas = true;
    c.panel->defaultCanvas = true;
    // The later default takes over as current without closing the earlier one, so both stay shown.
    createController();
    EXPECT_EQ(shown(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(current(), c.panel);
}

TEST_F(Controllers, RegistrationStopsAtARepeatedKeyAndSkipsInactivePanels) {
    // B now repeats A's key. A comes first and keeps it, and registration ends at B with one
    // error, so the dictionary holds a single panel.
    b.panel->key = "A";
    c.screen->setActive(false);
    engine::ScopedLogCapture log;
    createController();
    EXPECT_EQ(log.errors("Canvas/Screen: the panel Canvas/Screen/B has the key \"A\" of the "
                         "panel Canvas/Screen/A; it and the panels after it are not registered"),
              1);
    EXPECT_EQ(controller->tweeningCanvasDict.size(), 1u);
    EXPECT_EQ(controller->tweeningCanvasDict.at("A").get(), a.panel);

    // Activating C later does not register it, so the popup finds no such key. No panel is marked
    // default here, so the contents start hidden and an empty list shows that the popup opened
    // nothing.
    c.screen->setActive(true);
    controller->PopupCanvas("C");
    runUntil(now() + 0.5);
    EXPECT_TRUE(shown().empty()) << "a panel inactive at the controller's creation is unknown";
}

}  // namespace
