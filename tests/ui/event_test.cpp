// The event system: which element a pointer reaches, clicks, groups that refuse input,
// drags delivered to the element taken at press, and the press routing with 3D handlers.
#include "engine/content/registration.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/group_control.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/ui_fixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using engine::PointerEvent;
using testing::ElementsAre;
using testing_support::UiTest;

namespace {

// Writes every pointer call it gets to a shared journal, tagged with its object's name.
class Recorder : public engine::Component,
                 public engine::PointerHandler,
                 public engine::DragHandler {
public:
    // The journal is kept by reference, so it must stay alive for as long as the component can
    // receive pointer calls.
    explicit Recorder(std::vector<std::string>& journal, bool wantsDrags = true)
        : journal_(journal), wantsDrags_(wantsDrags) {}
    void onPointerPress(const PointerEvent& e) override { note("press", e); }
    void onPointerRelease(const PointerEvent& e) override { note("release", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void onDragBegin(const PointerEvent& e) override { note("begin", e); }
    void onDragMove(const PointerEvent& e) override { note("move", e); }
    void onDragEnd(const PointerEvent& e) override { note("end", e); }

private:
    // Builds entries such as "A:press@50" from the object's name, the call and the x position cut
    // to a whole number. The y position is left out, so tests place their elements apart in x to
    // tell positions from each other.
    void note(const char* what, const PointerEvent& e) {
        journal_.push_back(object().name() + ":" + what + "@" +
                           std::to_string(static_cast<int>(e.position.x)));
    }
    std::vector<std::string>& journal_;
    bool wantsDrags_;
};

// A stand-in for the hero: its 3D press handler enables the drag surface, the way the path
// chooser's start does.
class PressEnablesSurface : public engine::Component {
public:
    // Must be set before the first press, because onPressed dereferences it without a check.
    engine::Image* surface = nullptr;
    int presses = 0;
    void onPressed(const PointerEvent&) override {
        ++presses;
        surface->setEnabled(true);
    }
};

// A drag handler that disables its own surface when the drag ends, like the path chooser.
class PathLike : public engine::Component, public engine::DragHandler {
public:
    std::vector<glm::vec2> moves;
    int ends = 0;
    void onDragMove(const PointerEvent& e) override { moves.push_back(e.position); }
    // Needs an Image on the same object. The surface is switched off while the event system is
    // still delivering the end of the drag, so delivery has to cope with its target being disabled
    // under it.
    void onDragEnd(const PointerEvent&) override {
        ++ends;
        object().component<engine::Image>()->setEnabled(false);
    }
};

// A target for operations bound by name.
class Counter : public engine::Component {
public:
    int total = 0;
    void Add(int amount) { total += amount; }
    void Bump() { total += 1; }
};
// Runs during static initialization, so the type and its operations are registered before any test
// starts. Bound calls find the methods by these strings, not by their C++ names.
const auto registeredCounter = engine::registerComponent<Counter>("TestCounter")
                                   .operation("Add", &Counter::Add)
                                   .operation("Bump", &Counter::Bump);

class EventTest : public UiTest {
protected:
    // Recorders on different objects write to this one list, which makes the order of calls
    // between objects visible to a test.
    std::vector<std::string> journal;

    // The input system's routing of a press (see engine/input/pointer.h).
    void routePress(glm::vec2 at, engine::Component& hero) {
        const PointerEvent event{0, engine::PointerPhase::Press, at};
        // The question is asked before the hero's handler runs, so the answer reflects the
        // interface as it was when the finger came down.
        if (!events().takesPress(at)) {
            hero.onPressed(event);
        }
        // Delivery comes last and happens whether or not the hero was called. A surface that
        // onPressed has just enabled can thus still be taken as the drag target of this same
        // touch; delivering first would miss it.
        events().deliver(event);
    }
};

// Through the input system, a press the interface takes is laid out once (the layout that
// answered whether it takes the press is the one hit-tested), and nothing is laid out again
// until something in the interface changes.
TEST_F(EventTest, APressThroughTheInputSystemLaysOutOnlyWhatItMust) {
    engine::SceneObject& a = imageElement("A", nullptr, {0, 0}, {100, 100});
    a.addComponent<Recorder>(journal);
    auto& input = runtime->system<engine::InputSystem>();
    auto& ui = runtime->system<engine::UiSystem>();
    // Layouts made while the scene was set up are subtracted, so the checks count just those
    // caused by the input below.
    const std::uint64_t before = ui.layoutCount();
    input.press(0, {50, 50});
    input.onInput();
    EXPECT_EQ(ui.layoutCount() - before, 1u) << "a press on the interface";
    input.release(0, {50, 50});
    input.onInput();
    EXPECT_EQ(ui.layoutCount() - before, 1u) << "and its release: nothing changed";
    EXPECT_THAT(journal, ElementsAre("A:press@50", "A:release@50", "A:click@50"));
    input.press(0, {500, 500});  // no element there: the scene is asked first
    input.onInput();
    EXPECT_EQ(ui.layoutCount() - before, 1u)
        << "nothing changed since: the kept layout answers the question and the delivery";
}

TEST_F(EventTest, ClickNeedsPressAndReleaseOnTheSameElement) {
    engine::SceneObject& a = imageElement("A", nullptr, {0, 0}, {100, 100});
    engine::SceneObject& b = imageElement("B", nullptr, {200, 0}, {100, 100});
    a.addComponent<Recorder>(journal);
    b.addComponent<Recorder>(journal);
    // The release goes to the element that was pressed even when the pointer is elsewhere:
    // "A:release@250" is recorded by A although B lies there. B hears nothing, and the click is
    // left out. No move is sent between press and release, so no drag calls appear either.
    tap({50, 50});
    press({50, 50});
    release({250, 50});
    press({50, 50});
    release({150, 50});  // nothing there
    EXPECT_THAT(journal, ElementsAre("A:press@50", "A:release@50", "A:click@50", "A:press@50",
                                     "A:release@250", "A:press@50", "A:release@150"));
}

TEST_F(EventTest, TopmostTargetTakesThePointerAndPressesBubbleUpToAHandler) {
    // Back covers x 0 to 500 and Panel 100 to 400, so a tap at 130 or 250 lies on both and has to
    // go to Panel, which was added later. At 50 Back is alone.
    engine::SceneObject& back = imageElement("Back", nullptr, {0, 0}, {500, 500});
    back.addComponent<Recorder>(journal);
    engine::SceneObject& panel = imageElement("Panel", nullptr, {100, 100}, {300, 300});
    panel.addComponent<Recorder>(journal);
    // An icon inside the panel has no handler: its press goes to the panel.
    imageElement("Icon", &panel, {10, 10}, {50, 50});
    // A caption catches no pointers by default: what is under it is hit.
    engine::SceneObject& caption = element("Caption", &panel, {100, 100}, {100, 100});
    caption.addComponent<engine::TextLabel>().setText("Go");

    tap({130, 130});  // on the icon
    tap({250, 250});  // on the caption, over the panel
    tap({50, 50});    // only the back
    EXPECT_THAT(journal, ElementsAre("Panel:press@130", "Panel:release@130", "Panel:click@130",
                                     "Panel:press@250", "Panel:release@250", "Panel:click@250",
                                     "Back:press@50", "Back:release@50", "Back:click@50"));
}

// Each row gives the group's settings, then the expected results for one tap at a point shared by
// the button and the element behind it.
struct GroupCase {
    const char* name;
    bool blocksInput;
    bool interactable;
    bool groupEnabled;
    bool clicked;          // the button under the group
    bool backClicked;      // an element behind the group
    bool takesPressAlone;  // without the element behind: is the 3D scene kept from the press?
};

TEST_F(EventTest, GroupControlsDecideWhetherABranchTakesInput) {
    // Blocking and interactability are separate. With blocksInput off, the tap passes the whole
    // branch and reaches the back, whatever interactable says. With blocksInput on and
    // interactable off, the branch swallows the tap: neither button clicks, and the scene is still
    // kept from the press. The last row has both flags off but the component disabled, so the
    // flags have no effect and the button clicks as if no group were there.
    const GroupCase cases[] = {
        {"open group", true, true, true, true, false, true},
        {"group that lets input through", false, true, true, false, true, false},
        {"non-interactable group", true, false, true, false, false, true},
        {"animating panel: neither", false, false, true, false, true, false},
        {"disabled group component", false, false, false, true, false, true},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& scene = element(c.name, nullptr, {0, 0}, {1080, 1920});
        engine::SceneObject& back = imageElement("Back", &scene, {0, 0}, {600, 600});
        engine::Trackable listener;
        int backClicks = 0;
        back.addComponent<engine::Button>().clicked().subscribe(listener, &backClicks,
                                                                [&] { ++backClicks; });
        engine::SceneObject& panel = element("Panel", &scene, {0, 0}, {500, 500});
        auto& group = panel.addComponent<engine::GroupControl>();
        group.m_blocksInput = c.blocksInput;
        group.m_interactable = c.interactable;
        group.setEnabled(c.groupEnabled);
        // The extra level puts the button two steps below the group, so a check that looked no
        // further than the direct parent would fail here.
        engine::SceneObject& holder =
            element("Holder", &panel, {0, 0}, {500, 500});  // groups reach down
        engine::SceneObject& button = imageElement("Button", &holder, {100, 100}, {200, 100});
        int clicks = 0;
        button.addComponent<engine::Button>().clicked().subscribe(listener, &clicks,
                                                                  [&] { ++clicks; });

        tap({150, 150});
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
        EXPECT_EQ(backClicks, c.backClicked ? 1 : 0);
        // With the back gone, a true answer can come from the panel's branch alone.
        back.setActive(false);
        EXPECT_EQ(events().takesPress({150, 150}), c.takesPressAlone);
        // The case's objects must be gone before the next row, or their elements would still lie
        // under the same tap point and take its input.
        scene.destroy();
        runtime->processDestruction();
    }
}

TEST_F(EventTest, DisabledImagesAndInactiveObjectsReceiveNothing) {
    engine::SceneObject& a = imageElement("A", nullptr, {0, 0}, {100, 100});
    a.addComponent<Recorder>(journal);
    // The three ways to switch the element off are tried one at a time, each undone before the
    // next, so every tap tests a single cause.
    a.component<engine::Image>()->setEnabled(false);
    EXPECT_FALSE(events().takesPress({50, 50}));
    tap({50, 50});
    a.component<engine::Image>()->setEnabled(true);
    a.component<engine::Image>()->m_raycastTarget = false;
    tap({50, 50});
    a.component<engine::Image>()->m_raycastTarget = true;
    a.setActive(false);
    tap({50, 50});
    EXPECT_TRUE(journal.empty());
    a.setActive(true);
    // Shows that the element can be hit once everything is restored; without this, the empty
    // journal could simply mean the taps missed.
    EXPECT_TRUE(events().takesPress({50, 50}));
}

TEST_F(EventTest, DragSurfaceEnabledByA3DPressReceivesTheDragOfThatTouch) {
    engine::SceneObject& surfaceObject = imageElement("DragSurface", nullptr, {0, 0}, {1080, 1920});
    auto& surface = *surfaceObject.component<engine::Image>();
    auto& path = surfaceObject.addComponent<PathLike>();
    surface.setEnabled(false);  // idle: the hero can be pressed
    engine::SceneObject& heroObject = runtime->createObject("Hero");
    auto& hero = heroObject.addComponent<PressEnablesSurface>();
    hero.surface = &surface;

    routePress({500, 500}, hero);
    EXPECT_EQ(hero.presses, 1) << "no interface element was under the press";
    EXPECT_EQ(events().dragTarget(0), &surfaceObject)
        << "the surface enabled in the 3D handler took the drag";
    // A move of 2 units starts no drag and is not replayed later: the first position the handler
    // records is 600, not 502.
    move({502, 500});  // within the drag threshold: not a drag yet
    move({600, 500});
    move({700, 520});
    release({700, 520});
    EXPECT_THAT(path.moves, ElementsAre(glm::vec2(600, 500), glm::vec2(700, 520)));
    EXPECT_EQ(path.ends, 1);
    EXPECT_FALSE(surface.enabled()) << "the drag end disabled the surface";

    // The next touch reaches the hero again; while the surface is enabled it takes drags,
    // not presses, so a press on it still reaches the hero (aiming starts over) and the
    // surface takes that touch's drag.
    routePress({100, 100}, hero);
    EXPECT_EQ(hero.presses, 2);
    ASSERT_TRUE(surface.enabled());
    // Now the surface is already enabled when the press arrives. The touch before it was never
    // moved, so it started no drag and adds nothing to the count of ends, which is 2 after the
    // release below.
    routePress({300, 300}, hero);
    EXPECT_EQ(hero.presses, 3) << "a drag surface lets presses through to the scene";
    EXPECT_EQ(events().dragTarget(0), &surfaceObject);
    move({400, 300});
    release({400, 300});
    EXPECT_EQ(path.ends, 2);

    // An element that handles presses keeps taking them from the scene, even over a surface.
    engine::SceneObject& button = imageElement("Button", nullptr, {0, 0}, {200, 200});
    button.addComponent<Recorder>(journal);
    // The surface was disabled by the last drag end and is enabled again so that the button is
    // tested with a drag surface beneath it. The hero's count staying at 3 shows that the button
    // took the press.
    surface.setEnabled(true);
    routePress({100, 100}, hero);
    EXPECT_EQ(hero.presses, 3) << "a button over the scene takes its press";
    EXPECT_FALSE(journal.empty());
}

TEST_F(EventTest, DragStaysWithTheElementTakenAtPressAndStopsWhenItIsDisabled) {
    engine::SceneObject& a = imageElement("A", nullptr, {0, 0}, {100, 100});
    a.addComponent<Recorder>(journal);
    engine::SceneObject& b = imageElement("B", nullptr, {500, 0}, {100, 100});
    b.addComponent<Recorder>(journal);
    press({50, 50});
    move({550, 50});  // over B: still A's drag
    release({550, 50});
    // The begin call carries the press position, 50, although the drag was recognised at 550. The
    // end call comes before the release.
    EXPECT_THAT(journal,
                ElementsAre("A:press@50", "A:begin@50", "A:move@550", "A:end@550", "A:release@550"))
        << "a drag that ends elsewhere clicks nothing";

    journal.clear();
    press({50, 50});
    move({80, 50});
    a.component<engine::Image>()->setEnabled(false);
    move({90, 50});
    release({90, 50});
    // Disabling the image cuts off both the move to 90 and the end call, so a drag handler cannot
    // count on an end for each begin. The release still arrives, and no click follows.
    EXPECT_THAT(journal, ElementsAre("A:press@50", "A:begin@50", "A:move@80", "A:release@90"))
        << "a disabled element receives no more of its drag";
}

TEST_F(EventTest, PointersAreTrackedApart) {
    engine::SceneObject& a = imageElement("A", nullptr, {0, 0}, {100, 100});
    a.addComponent<Recorder>(journal);
    engine::SceneObject& b = imageElement("B", nullptr, {500, 0}, {100, 100});
    b.addComponent<Recorder>(journal);
    // The second argument is the pointer id. Pointer 2 is pressed while pointer 1 is still down,
    // so a single shared press state would lose A's click.
    press({50, 50}, 1);
    press({550, 50}, 2);
    release({50, 50}, 1);
    move({560, 80}, 2);
    release({560, 80}, 2);
    // B clicks even though it was dragged, since the pointer was still over B at the release.
    // Together with the drag from A to B in the test above, this shows that a drag alone does not
    // cancel a click; leaving the element does.
    EXPECT_THAT(journal, ElementsAre("A:press@50", "B:press@550", "A:release@50", "A:click@50",
                                     "B:begin@550", "B:move@560", "B:end@560", "B:release@560",
                                     "B:click@560"));
}

TEST_F(EventTest, ButtonCallsBoundOperationsAndCodeListenersUntilRemoved) {
    engine::SceneObject& target = runtime->createObject("Target");
    auto& counter = target.addComponent<Counter>();
    engine::SceneObject& object = imageElement("Button", nullptr, {0, 0}, {100, 100});
    auto& button = object.addComponent<engine::Button>();
    // Both bound calls run on one click: Add with 5 and then Bump with no argument, which makes 6
    // per tap.
    button.m_onClick.push_back({&target, "Add", engine::OperationArgument(5)});
    button.m_onClick.push_back({&target, "Bump", {}});
    engine::Trackable listener;
    int heard = 0;
    // The address of heard is the key of this subscription. The same listener and key are passed
    // to unsubscribe later, so the two calls must agree.
    button.clicked().subscribe(listener, &heard, [&] { ++heard; });

    tap({50, 50});
    EXPECT_EQ(counter.total, 6);
    EXPECT_EQ(heard, 1);

    button.setInteractable(false);
    tap({50, 50});
    EXPECT_EQ(heard, 1) << "a button that is not interactable does not click";
    button.setInteractable(true);

    button.clicked().unsubscribe(listener, &heard);
    tap({50, 50});
    // Two effective taps give 12, so the tap on the non-interactable button ran no bound operation
    // either. Removing the code listener leaves the bound calls in place.
    EXPECT_EQ(counter.total, 12);
    EXPECT_EQ(heard, 1);

    engine::ScopedLogCapture log;
    button.m_onClick.push_back({&target, "Missing", {}});
    // The two valid calls still run next to the unknown one, taking the total from 12 to 18. The
    // unknown operation is logged as an error and does not stop the click.
    button.click();
    EXPECT_EQ(log.errors("Button \"Canvas/Button\": no component of \"Target\" has the operation "
                         "\"Missing\" for this argument"),
              1);

    button.removeAllListeners();
    tap({50, 50});
    // Still 18, the total after the direct click above: removeAllListeners dropped the calls bound
    // in m_onClick as well as the code listeners.
    EXPECT_EQ(counter.total, 18);
}

TEST_F(EventTest, ButtonLooksPressedAndDisabled) {
    engine::SceneObject& object = imageElement("Button", nullptr, {0, 0}, {100, 100});
    auto& image = *object.component<engine::Image>();
    auto& button = object.addComponent<engine::Button>();
    press({50, 50});
    // A frame is built before each look at the tint, so that the button's new state has reached
    // its image.
    ui().buildFrame();
    EXPECT_EQ(image.tint(), button.m_pressedColor);
    release({50, 50});
    ui().buildFrame();
    EXPECT_EQ(image.tint(), button.m_normalColor);
    // The group sits on the button's own object, so a group governs the object it is on as well as
    // those below it.
    object.addComponent<engine::GroupControl>().setInteractable(false);
    ui().buildFrame();
    EXPECT_EQ(image.tint(), button.m_disabledColor)
        << "a group that is not interactable shows the disabled look";
}

TEST_F(EventTest, SliderFollowsThePointerAndReportsChanges) {
    engine::SceneObject& object = imageElement("Slider", nullptr, {100, 100}, {400, 40});
    engine::SceneObject& fill = element("Fill", &object, {0, 0}, {0, 0});
    auto& slider = object.addComponent<engine::Slider>();
    // A range that does not start at 0 shows that the value is scaled and shifted, not just the
    // fraction along the track.
    slider.m_minimum = 10;
    slider.m_maximum = 20;
    slider.m_fillRect = fill.component<engine::LayoutRect>();
    engine::Trackable listener;
    std::vector<float> heard;
    slider.valueChanged().subscribe(listener, &heard, [&](float v) { heard.push_back(v); });

    press({200, 120});  // a quarter along
    move({400, 120});   // three quarters
    move({900, 120});   // past the end: clamped
    release({900, 120});
    // The track runs from x 100 to 500. A press at 200 is (200 - 100) / 400 = 0.25 along, giving
    // 10 + 0.25 * 10 = 12.5, and 400 gives 17.5 in the same way. 900 is held at the maximum, 20,
    // and the release there reports nothing more.
    EXPECT_THAT(heard, ElementsAre(12.5f, 17.5f, 20.0f));
    slider.setValue(20.0f);
    EXPECT_EQ(heard.size(), 3u) << "no change, no report";
    slider.setValue(15.0f);
    // 15 is halfway between 10 and 20, so the fill's right anchor moves to 0.5 of the track. The
    // fill was made with zero size, so its extent comes from the anchors.
    EXPECT_EQ(fill.component<engine::LayoutRect>()->m_anchorMax, glm::vec2(0.5f, 1.0f));
    slider.m_interactable = false;
    // Had the slider taken this tap, its value would be 11.25, since 150 lies 0.125 along the
    // track.
    tap({150, 120});
    EXPECT_FLOAT_EQ(slider.value(), 15.0f);
}

class ScrollTest : public UiTest {
protected:
    engine::SceneObject* view = nullptr;
    engine::ScrollView* scroll = nullptr;
    engine::LayoutRect* content = nullptr;
    engine::Trackable listener;
    // Holds the index of each clicked row in order, so a test sees both which row was hit and how
    // often.
    std::vector<int> clicks;

    // A 300-tall viewport at y 500..800 over a list of 10 rows of 100.
    void SetUp() override {
        view = &imageElement("View", nullptr, {100, 500}, {400, 300});
        scroll = &view->addComponent<engine::ScrollView>();
        engine::SceneObject& list = element("List", view, {0, 0}, {400, 0});
        content = list.component<engine::LayoutRect>();
        // Anchors and pivot share the top left corner, so an anchored y of 0 means the list's top
        // meets the viewport's top, and a growing y moves the list up to reveal later rows.
        content->m_anchorMin = content->m_anchorMax = content->m_pivot = {0, 1};
        auto& column = list.addComponent<engine::VerticalLayout>();
        // The list is created with height 0 and takes its height from its rows: 10 * 100 = 1000.
        // Less the 300 of the viewport, that leaves a scroll range of 0 to 700, the limits the
        // tests check.
        column.m_fitContent = true;
        // The rows are created with width 0 and would have no area to tap without being stretched
        // to the list's 400.
        column.m_stretchAcross = true;
        for (int i = 0; i < 10; ++i) {
            engine::SceneObject& row =
                imageElement("Row" + std::to_string(i), &list, {0, 0}, {0, 100});
            // Each row's button serves as its own subscription key, which keeps the ten
            // subscriptions of the one listener distinct. The index is captured by value because
            // the loop variable changes.
            row.addComponent<engine::Button>().clicked().subscribe(
                listener, row.component<engine::Button>(), [this, i] { clicks.push_back(i); });
        }
        clicks.clear();
        scroll->m_content = content;
        // Sizes and positions have to be laid out before a test sends input, as the scroll limits
        // depend on the fitted height of the list.
        ui().buildFrame();
        runtime->runFrame();
    }
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinItsEndsAndClipsIt) {
    tap({200, 750});
    EXPECT_THAT(clicks, ElementsAre(0)) << "row 0 sits at the top of the viewport";
    // Row 3 would span y 400 to 500 and lie under this point, so a false answer depends on the
    // clipping.
    EXPECT_FALSE(events().takesPress({200, 450})) << "rows below the viewport are clipped away";

    press({200, 600});
    move({200, 620});
    move({200, 850});  // dragged up by 250
    release({200, 850});
    // The offset is the whole distance from the press, 850 - 600, so the 20 units of the first
    // move are included.
    EXPECT_FLOAT_EQ(content->m_anchoredPosition.y, 250.0f);
    EXPECT_TRUE(clicks.size() == 1) << "a drag clicks no row";

    // The list's top is now at y 1050, which puts row 2 at 750 to 850. The tap falls exactly on
    // the edge it shares with row 3 and is expected to count for row 2.
    tap({200, 750});
    EXPECT_THAT(clicks, ElementsAre(0, 2)) << "row 2 is now at the top";

    press({200, 510});
    move({200, 1900});  // far past the end
    release({200, 1900});
    // The drag alone would give 250 + 1390 = 1640, and the offset is held at 700.
    EXPECT_FLOAT_EQ(content->m_anchoredPosition.y, 700.0f)
        << "held so the last row ends at the bottom";
    // Dragging down by 780 from an offset of 700 would give -80, so the other end of the range is
    // tested as well.
    press({200, 790});
    move({200, 10});
    release({200, 10});
    EXPECT_FLOAT_EQ(content->m_anchoredPosition.y, 0.0f);
}

TEST_F(ScrollTest, ReleasedContentGlidesAndSlowsDown) {
    press({200, 600});
    move({200, 640});
    runtime->runFrame();
    move({200, 660});
    runtime->runFrame();  // 20 units in 1/60 s: 1200 units per second
    release({200, 660});
    const float released = content->m_anchoredPosition.y;
    // The first move covered 40 units in its frame, or 2400 per second. Expecting 1200 means the
    // speed at release comes from the latest frame rather than from the whole drag.
    EXPECT_NEAR(scroll->velocity().y, 1200.0f, 1.0f);
    runtime->runFrame();
    EXPECT_GT(content->m_anchoredPosition.y, released);
    const float speed = scroll->velocity().y;
    EXPECT_LT(speed, 1200.0f);
    runtime->runFor(4.0);
    // Gliding must respect the same limit as dragging, however fast the release was.
    EXPECT_LE(content->m_anchoredPosition.y, 700.0f);
    // The comparison is exact, so the speed must be set to zero in the end and not just keep
    // shrinking.
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f)) << "the glide ends";
}

}  // namespace

// A script reaches a control by its object path: the tap goes through the input route to the
// centre of the control's rectangle, wherever the layout put it; a control that is missing,
// hidden or on no canvas stops the script with an error naming the path and the line.
TEST_F(EventTest, AScriptTapsAControlByItsPath) {
    struct Case {
        const char* name;
        const char* script;
        int clicks;       // of the button "Card/Yes"
        const char* why;  // the script's error, "" for none
    };
    const Case cases[] = {
        {"a tap", "tap Canvas/Card/Yes\ntap Canvas/Card/Yes", 2, ""},
        {"a name with a space", "tap Canvas/Card/Big Button # a comment", 1, ""},
        {"a missing control", "tap Canvas/Card/Maybe\ntap Canvas/Card/Yes", 0,
         "t.touch:1: tap: there is no control \"Canvas/Card/Maybe\""},
        {"a hidden control", "wait 1\ntap Canvas/Card/Hidden\ntap Canvas/Card/Yes", 0,
         "t.touch:2: tap: the control \"Canvas/Card/Hidden\" is hidden"},
        {"no canvas", "tap Loose", 0, "t.touch:1: tap: \"Loose\" is on no interface canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's own runtime is replaced, so the screen size, the canvas and root have to
        // be set up again here. root must point at the new canvas before element is called, since
        // elements without a parent are placed under it.
        testing_support::tearDownAndExpectNoHandlers(runtime);  // a fresh runtime per case
        runtime = testing_support::makeRuntime();
        runtime->system<engine::UiSystem>().setScreenSize({1080.0f, 1920.0f});
        root = &runtime->createObject("Canvas");
        root->addComponent<engine::Canvas>();
        // The card lies away from the origin and its children are placed relative to it, so a tap
        // that ignored the parent's position would miss the buttons.
        engine::SceneObject& card = element("Card", nullptr, {700, 1500}, {300, 300});
        engine::Trackable listener;
        int clicks = 0;
        imageElement("Yes", &card, {20, 20}, {100, 80})
            .addComponent<engine::Button>()
            .clicked()
            .subscribe(listener, &clicks, [&] { ++clicks; });
        // Both buttons add to the same counter, but this one uses a different subscription key.
        // Each row's script names at most one of the two in a tap that works, so the total is
        // still clear.
        imageElement("Big Button", &card, {150, 150}, {100, 80})
            .addComponent<engine::Button>()
            .clicked()
            .subscribe(listener, this, [&] { ++clicks; });
        // The control exists but is inactive, which must give a different error from a path that
        // finds nothing.
        imageElement("Hidden", &card, {150, 20}, {100, 80}).setActive(false);
        runtime->createObject("Loose");
        // Runs a frame before the script starts, so the controls have been laid out when their
        // centres are looked up.
        runtime->runFrame();

        const auto script = engine::TouchScript::parse(c.script, "t.touch");
        ASSERT_TRUE(script) << script.reason();
        engine::InputSystem& input = runtime->system<engine::InputSystem>();
        input.play(*script);
        // Four frames have to be enough for the longest script here; a row that needs more would
        // fail the check on frames left.
        runtime->runFrames(4);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(input.scriptStatus().reason(), c.why);
        // Holds for the failing rows too: an error leaves no frames waiting to be played.
        EXPECT_EQ(input.scriptFramesLeft(), 0u);
    }
}
