// Input: pointer routing between colliders and the interface, the event queue, touch scripts.
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using engine::PointerEvent;
using engine::PointerPhase;
using engine::SceneObject;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

using Journal = std::vector<std::string>;

// Turns an event into a journal entry such as "press 0" or "move 7". The position is left out, so
// the journal shows the order, the phase and the pointer id but not where a touch was. A phase
// that is neither Press nor Move reads as "release".
std::string describe(const PointerEvent& e) {
    const char* phase = e.phase == PointerPhase::Press  ? "press"
                        : e.phase == PointerPhase::Move ? "move"
                                                        : "release";
    return std::string(phase) + " " + std::to_string(e.pointerId);
}

// The interface: takes presses on its left strip (x < 100); a press can be claimed for a drag.
class FakeInterface : public engine::PointerRouter {
public:
    explicit FakeInterface(Journal& journal) : journal_(&journal) {}
    // The comparison is strict, so x = 100 is already outside the strip. In the tests below a
    // press at x = 50 belongs to the interface, while presses at x = 270 and x = 400 are left to
    // the colliders first.
    bool takesPress(const glm::vec2& position) const override { return position.x < 100; }
    void deliver(const PointerEvent& event) override {
        // The claim is settled before the journal entry is written, so the claiming press itself
        // is logged as "drag". The flag is cleared here, so one request claims one press.
        if (event.phase == PointerPhase::Press && claimNextPress) {
            claimNextPress = false;
            dragging = event.pointerId;
        }
        // While no drag runs, dragging is -1, which matches none of the pointer ids the tests use.
        const bool drag = dragging == event.pointerId;
        journal_->push_back(std::string(drag ? "drag " : "interface ") + describe(event));
        // The drag ends after its release has been written. The release therefore still reads
        // "drag release 7", and a later touch with the same id starts as a plain interface touch.
        if (event.phase == PointerPhase::Release && drag) {
            dragging = -1;
        }
    }
    bool claimNextPress = false;
    int dragging = -1;

private:
    Journal* journal_;
};

// Records the presses that reach its object, then runs an optional hook. It writes to the same
// journal as the interface, so the order of the entries is the order in which the two were told.
class Pressable : public engine::Component {
public:
    explicit Pressable(Journal& journal) : journal_(&journal) {}
    void onPressed(const PointerEvent& event) override {
        journal_->push_back(object().name() + " pressed by " + std::to_string(event.pointerId));
        // The entry is written before the hook runs, so whatever the hook causes comes later in
        // the journal. The check is needed because calling an empty std::function throws.
        if (whenPressed) {
            whenPressed();
        }
    }
    std::function<void()> whenPressed;

private:
    Journal* journal_;
};

// A camera, a hero in front of it and a backdrop behind the hero, with a fake interface as the
// router. The order of the members matters: the journal comes first because the interface and both
// Pressable components keep its address, and destruction in reverse order removes the runtime
// before either. Those kept addresses also mean that a scene must stay where it was built and not
// be moved.
struct InputScene {
    Journal journal;
    FakeInterface interface { journal };  // outlives the runtime, as the interface layer does
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(1.0 / 60.0);
    // Must be declared after the runtime, because its initialiser reaches through that pointer.
    engine::InputSystem& input = runtime->system<engine::InputSystem>();
    SceneObject* hero = nullptr;
    SceneObject* backdrop = nullptr;

    InputScene() {
        SceneObject& camera = runtime->createObject("Camera");
        // From z = -10 the camera faces the hero at the origin. The middle of its 540 by 960
        // viewport is (270, 480), the point the tests press to hit the hero.
        camera.transform().setLocalPosition({0, 0, -10});
        camera.addComponent<engine::Camera>().setViewportSize(540, 960);
        // The layer goes into the table before the sphere below is put on it by name. The mask
        // case depends on the hero being on a layer other than "Default".
        EXPECT_TRUE(runtime->system<engine::PhysicsWorld>().layers().add("Hero"));
        // The hero's press collider is a trigger, straight ahead of the camera.
        hero = &runtime->createObject("Hero");
        auto& sphere = hero->addComponent<engine::SphereCollider>();
        sphere.setIsTrigger(true);
        sphere.setLayer("Hero");
        hero->addComponent<Pressable>(journal);
        backdrop = &runtime->createObject("Backdrop");
        backdrop->transform().setLocalPosition({0, 0, 20});
        // Large enough to fill the view 30 units from the camera, so a press that misses the hero
        // lands here. It stays on the layer a new collider starts with.
        backdrop->addComponent<engine::BoxCollider>().setSize({200, 200, 1});
        backdrop->addComponent<Pressable>(journal);
        input.setRouter(&interface);
    }
};

// Each case gets a scene of its own. Its action queues events, one frame dispatches them, and the
// journal is then compared entry by entry, so a wrong order fails as well as a wrong receiver.
TEST(Input, PressesGoToTheColliderUnderThemAndThenToTheInterface) {
    const glm::vec2 centre{270, 480};
    const struct {
        const char* name;
        std::function<void(InputScene&)> act;
        Journal expected;
    } cases[] = {
        {"a press on the hero: the hero first, then the interface",
         [&](InputScene& s) { s.input.press(0, centre); },
         {"Hero pressed by 0", "interface press 0"}},
        {"a press on the interface's strip: only the interface, whatever lies behind",
         [](InputScene& s) {
             // x = 50 is inside the strip, so takesPress answers true and the backdrop behind that
             // point is not told.
             s.input.press(0, {50, 480});
         },
         {"interface press 0"}},
        {"a press beside the hero: the collider behind it",
         [](InputScene& s) {
             // Right of the strip and away from the middle, so the press passes the hero's sphere
             // and meets the backdrop. Pointer id 3 shows that the id is handed on to both
             // receivers.
             s.input.press(3, {400, 100});
         },
         {"Backdrop pressed by 3", "interface press 3"}},
        {"moves and releases: the interface only",
         [&](InputScene& s) {
             // Both events are at the hero's own spot, so the hero's silence is due to their phase
             // and not to a miss. The release reaches the interface although no press came before
             // it.
             s.input.move(0, centre);
             s.input.release(0, centre);
         },
         {"interface move 0", "interface release 0"}},
        {"no interface: the collider still hears the press",
         [&](InputScene& s) {
             // With no router there is nobody to ask about the strip or to deliver to, and the
             // collider half of the dispatch must still work.
             s.input.setRouter(nullptr);
             s.input.press(0, centre);
         },
         {"Hero pressed by 0"}},
        {"a press mask without the hero's layer sees through it",
         [&](InputScene& s) {
             // The mask comes back as a result that may have failed. It is dereferenced directly
             // because "Default" is in every new layer table.
             s.input.setPressLayerMask(
                 *s.runtime->system<engine::PhysicsWorld>().layers().mask({"Default"}));
             s.input.press(0, centre);
         },
         {"Backdrop pressed by 0", "interface press 0"}},
        {"a disabled handler hears nothing, and the press does not fall through",
         [&](InputScene& s) {
             // Only the component is disabled. The hero's collider still takes the hit, so the
             // press stops there and the backdrop hears nothing either.
             s.hero->component<Pressable>()->setEnabled(false);
             s.input.press(0, centre);
         },
         {"interface press 0"}},
        {"no main camera: nothing to press",
         [&](InputScene& s) {
             // This is the scene's one camera, so clearing the flag leaves no main camera to turn
             // a screen position into a ray. The interface needs no ray and still gets its press.
             s.runtime->findFirst<engine::Camera>()->m_isMain = false;
             s.input.press(0, centre);
         },
         {"interface press 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputScene scene;
        c.act(scene);
        EXPECT_THAT(scene.journal, IsEmpty()) << "queued until the next input stage";
        scene.runtime->runFrame();
        EXPECT_THAT(scene.journal, ElementsAreArray(c.expected));
        testing_support::tearDownAndExpectNoHandlers(scene.runtime);
    }
}

TEST(Input, APressHandlerCanHandTheSameTouchToTheInterface) {
    InputScene scene;
    // Pressing the hero enables a drag surface: the interface claims this very touch.
    scene.hero->component<Pressable>()->whenPressed = [&] {
        // Runs inside onPressed, before the router is given the same press, so deliver finds the
        // flag set when pointer 7 arrives. If the interface were told first, the claim would wait
        // for some later press.
        scene.interface.claimNextPress = true;
    };
    // Three points fill three frames: a press, a move, then a move and a release together. Running
    // four frames leaves one over, which must add nothing to the journal.
    scene.input.play(engine::TouchScript::path(7, {{270, 480}, {300, 500}, {330, 520}}));
    scene.input.press(1, {400, 100});  // another finger on the backdrop, in the first frame
    scene.runtime->runFrames(4);
    // Pointer 1 comes first although the script was started before it was pressed: events queued
    // directly go ahead of the script's events for that frame. Its press is also delivered before
    // the hero's hook sets the flag, so it is not the one that is claimed.
    EXPECT_THAT(scene.journal,
                ElementsAre("Backdrop pressed by 1", "interface press 1", "Hero pressed by 7",
                            "drag press 7", "drag move 7", "drag move 7", "drag release 7"));
    testing_support::tearDownAndExpectNoHandlers(scene.runtime);
}

TEST(Input, EventsQueuedWhileDispatchingWaitForTheNextFrame) {
    InputScene scene;
    // Queues the release from within the dispatch of the press. The dispatch must cope with its
    // queue growing while it works through it.
    scene.hero->component<Pressable>()->whenPressed = [&] { scene.input.release(0, {270, 480}); };
    scene.input.press(0, {270, 480});
    // Delivers the press alone. If the new release were taken in the same pass, "interface release
    // 0" would already be in the first journal.
    scene.runtime->runFrame();
    EXPECT_THAT(scene.journal, ElementsAre("Hero pressed by 0", "interface press 0"));
    scene.runtime->runFrame();
    EXPECT_THAT(scene.journal,
                ElementsAre("Hero pressed by 0", "interface press 0", "interface release 0"));
    testing_support::tearDownAndExpectNoHandlers(scene.runtime);
}

TEST(TouchScript, PathAndMergeLayEventsOutFrameByFrame) {
    // A path presses at its first point, moves to each later one and releases at the last. Three
    // points therefore make three frames but four events.
    engine::TouchScript script = engine::TouchScript::path(2, {{1, 1}, {2, 2}, {3, 3}});
    ASSERT_EQ(script.frameCount(), 3u);
    EXPECT_EQ(script.frame(0).front().phase, PointerPhase::Press);
    EXPECT_EQ(script.frame(1).front().phase, PointerPhase::Move);
    // The last frame holds the move to the final point and then the release at that same point, in
    // this order.
    ASSERT_EQ(script.frame(2).size(), 2u);
    EXPECT_EQ(script.frame(2)[1].phase, PointerPhase::Release);
    EXPECT_EQ(script.frame(2)[1].position, glm::vec2(3, 3));
    EXPECT_TRUE(script.frame(3).empty()) << "past the end";
    // With a single point there is nothing to move to, so the press and the release share frame 0.
    EXPECT_EQ(engine::TouchScript::path(0, {{5, 5}}).eventCount(), 2u) << "a one-frame tap";
    // The second argument is the frame where the merged script starts. Two frames laid from frame
    // 2 fill frames 2 and 3, which lengthens this script from three frames to four.
    script.merge(engine::TouchScript::path(4, {{9, 9}, {8, 8}}), 2);
    EXPECT_EQ(script.frameCount(), 4u);
    EXPECT_EQ(script.frame(2).back().pointerId, 4) << "merged after this script's own events";

    // Waits are counts: a merge lays events between them and past them.
    engine::TouchScript waits;
    // Frames 0 to 4 are empty, the press is in frame 5, and the wait after it adds frames 6 and 7,
    // which makes eight in all.
    waits.wait(5);
    waits.addFrame({{1, PointerPhase::Press, {0, 0}}});
    waits.wait(2);
    // Lands inside the first wait, which has to be split around it: frame 1 gets a press and a
    // release while the press of pointer 1 stays in frame 5.
    waits.merge(engine::TouchScript::path(3, {{7, 7}}), 1);
    // Starts beyond the eight frames there are, so frames 8 and 9 become empty and the tap in
    // frame 10 makes the count 11. The events are now 1 + 2 + 2 = 5.
    waits.merge(engine::TouchScript::path(5, {{6, 6}}), 10);
    EXPECT_EQ(waits.frameCount(), 11u);
    EXPECT_EQ(waits.eventCount(), 5u);
    EXPECT_EQ(waits.frame(1).size(), 2u);
    EXPECT_EQ(waits.frame(5).front().pointerId, 1);
    EXPECT_EQ(waits.frame(10).front().pointerId, 5);
    EXPECT_TRUE(waits.frame(0).empty() && waits.frame(6).empty() && waits.frame(9).empty());
    // The argument is the very object being changed, so the merge must not read frames it has just
    // added. The copy fills frames 11 to 21, and the press of frame 5 shows up again in frame 5 +
    // 11 = 16.
    waits.merge(waits, 11);
    EXPECT_EQ(waits.frameCount(), 22u) << "a script merged with itself";
    EXPECT_EQ(waits.frame(16).front().pointerId, 1);
}

TEST(TouchScript, ParsesTheFileFormat) {
    const auto script = engine::TouchScript::parse(R"(# a drag
down 270 300        # press
move 280.5 320
move 290 340 ; down 100 100 1

wait 3
up 290 340; up 100 100 1
)",
                                                   "drag.touch");
    ASSERT_TRUE(script) << script.reason();
    // The comment line and the blank line take no frame. The down is frame 0, the two move lines
    // are frames 1 and 2, the wait covers 3 to 5, and the line with both ups is frame 6.
    ASSERT_EQ(script->frameCount(), 7u);
    EXPECT_EQ(script->eventCount(), 6u);
    EXPECT_EQ(script->frame(1).front().position, glm::vec2(280.5f, 320));
    ASSERT_EQ(script->frame(2).size(), 2u);
    // In "down 100 100 1" the last word is the pointer id. The event is second in its frame
    // because events joined by a semicolon keep their order on the line.
    EXPECT_EQ(script->frame(2)[1].pointerId, 1);
    EXPECT_EQ(script->frame(2)[1].phase, PointerPhase::Press);
    EXPECT_TRUE(script->frame(3).empty() && script->frame(5).empty());
    EXPECT_EQ(script->frame(6).size(), 2u);
}

// Many long waits in a few bytes once took gigabytes (every empty frame was kept, three
// times over): a script's length is now bounded as a whole, and a long wait is only a count.
TEST(TouchScript, AScriptLastsAtMostTheLimitInAll) {
    // Builds a script of exactly the limit: 1 frame for the down, 9 * 100000 + 99998 frames of
    // waiting and 1 for the up make 1000000.
    std::string longest = "down 1 1\n";
    for (int i = 0; i < 9; ++i) {
        longest += "wait 100000\n";
    }
    longest += "wait 99998\nup 1 1\n";
    const auto played = engine::TouchScript::parse(longest, "long.touch");
    ASSERT_TRUE(played) << played.reason();
    EXPECT_EQ(played->frameCount(), engine::TouchScript::kMaxFrames);
    // Frames count from 0, so the final up sits at the limit minus one. Finding it there shows
    // that the long waits were counted in full.
    EXPECT_EQ(played->frame(engine::TouchScript::kMaxFrames - 1).front().phase,
              PointerPhase::Release);

    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {longest + "down 2 2\n", "t.touch:13: the script would last more than 1000000 frames"},
        {"down 1 1\nwait 1000000\n", "t.touch:2: the script would last more than 1000000 frames"},
        {std::string(40, '\n') +
             [] {
                 std::string waits;
                 for (int i = 0; i < 40; ++i) {
                     waits += "wait 1000000\n";
                 }
                 return waits;
             }(),
         "t.touch:42: the script would last more than 1000000 frames"},
        {"wait 18446744073709551617",
         "t.touch:1: \"wait\" takes a whole number of frames up to 1000000"},
    };
    for (const auto& c : cases) {
        const auto refused = engine::TouchScript::parse(c.text, "t.touch");
        ASSERT_FALSE(refused) << c.error;
        // A search that may match at position 0 alone is a test for a prefix. The message may go
        // on after the expected text, as it does for a refused wait, which also quotes the word it
        // was given.
        EXPECT_EQ(refused.reason().rfind(c.error, 0), 0u) << refused.reason();
    }
}

TEST(TouchScript, BrokenLinesAreRefusedNamingTheFileAndLine) {
    // Here the whole message is compared, so a change of wording in the parser must be repeated in
    // this table. Some rows look acceptable at first sight: "nan" is text that the standard number
    // parsers take, and "wait" is refused both before and after a semicolon because it must have
    // its line to itself.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"down 1 2\njump 3 4",
         "t.touch:2: unknown command \"jump\" (expected down, move, up, keydown, keyup, tap or "
         "wait)"},
        {"down 1", "t.touch:1: \"down\" takes X Y and an optional pointer id"},
        {"keydown", "t.touch:1: \"keydown\" takes one key name"},
        {"keyup G H", "t.touch:1: \"keyup\" takes one key name"},
        {"down 1 2 ; keydown Shift",
         "t.touch:1: \"Shift\" is not a key (a letter, a digit, Space, Enter, Escape, Tab, "
         "Backspace, Left, Right, Up, Down or F1 to F12)"},
        {"move 1 2 3 4", "t.touch:1: \"move\" takes X Y and an optional pointer id"},
        {"up 1 abc", "t.touch:1: \"abc\" is not a number of pixels"},
        {"up 1 nan", "t.touch:1: \"nan\" is not a number of pixels"},
        {"down 1 2 -1", "t.touch:1: \"-1\" is not a pointer id (a whole number, 0 or more)"},
        {"wait -2", "t.touch:1: \"wait\" takes a whole number of frames up to 1000000, not \"-2\""},
        {"wait 5000000",
         "t.touch:1: \"wait\" takes a whole number of frames up to 1000000, not \"5000000\""},
        {"wait 2; down 1 1",
         "t.touch:1: \"wait\" takes one whole number of frames and stands alone on its line"},
        {"down 1 1;; up 1 1", "t.touch:1: an empty event between ';'"},
        {"down 1 1; wait 2", "t.touch:1: \"wait\" stands alone on its line"},
        {"down 1 1; tap  ", "t.touch:1: \"tap\" takes the object path of a control"},
    };
    for (const auto& c : cases) {
        const auto refused = engine::TouchScript::parse(c.text, "t.touch");
        EXPECT_FALSE(refused) << c.text;
        EXPECT_EQ(refused.reason(), c.error);
    }
}

// A script file must be a regular file: a folder once read as an empty script, and a FIFO
// or a device would block or never end.
TEST(TouchScript, OnlyARegularFileIsReadAsAScript) {
    testing_support::TemporaryFolder folder("touch");
    // Nobody writes to this FIFO, so a plain open for reading would wait for ever. The loader has
    // to look at the kind of file first, and if it did not, this test would hang instead of
    // failing.
    ASSERT_EQ(::mkfifo((folder / "fifo.touch").c_str(), 0600), 0);
    // The link has the name of an ordinary script. The expected "is a device" shows that the
    // loader judges what the link leads to and not the link itself.
    std::filesystem::create_symlink("/dev/zero", folder / "zero.touch");
    const struct {
        std::filesystem::path file;
        const char* says;
    } cases[] = {
        {"/nonexistent/none.touch", "does not exist"},
        {folder.path(), "is a folder, not a regular file"},
        {folder / "fifo.touch", "is a FIFO, not a regular file"},
        {folder / "zero.touch", "is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        const auto refused = engine::TouchScript::load(c.file);
        ASSERT_FALSE(refused) << c.file;
        // The message must name the path it was given and the kind of thing found there. Searching
        // for the two parts leaves the rest of the wording free.
        EXPECT_NE(refused.reason().find(c.file.string()), std::string::npos) << refused.reason();
        EXPECT_NE(refused.reason().find(c.says), std::string::npos) << refused.reason();
    }
}

TEST(TouchScript, AScriptFilePlaysThroughTheInputSystem) {
    testing_support::TemporaryFolder folder("touch");
    // The stream is a temporary that is destroyed at the end of this statement. That flushes and
    // closes the file before the next line reads it.
    std::ofstream(folder / "input.touch") << "down 270 480\nwait 1\nmove 300 500\nup 300 500\n";
    const auto script = engine::TouchScript::load(folder / "input.touch");
    ASSERT_TRUE(script) << script.reason();
    InputScene scene;
    scene.input.play(*script);
    // The down, the waited frame, the move and the up take one frame each, and nothing has been
    // played yet.
    EXPECT_EQ(scene.input.scriptFramesLeft(), 4u);
    // Plays the press and the empty frame of the wait, so the journal holds nothing beyond the
    // press.
    scene.runtime->runFrames(2);
    EXPECT_THAT(scene.journal, ElementsAre("Hero pressed by 0", "interface press 0"));
    // The new script is laid over the two frames that are left and does not replace them. Its
    // press and release therefore come in the same frame as "move 0", after it, and "release 0"
    // follows one frame later. At x = 50 the tap is on the strip, so no collider hears it.
    scene.input.play(engine::TouchScript::path(1, {{50, 50}}));  // from the next frame on
    scene.runtime->runFrames(3);
    EXPECT_THAT(scene.journal,
                ElementsAre("Hero pressed by 0", "interface press 0", "interface move 0",
                            "interface press 1", "interface release 1", "interface release 0"));
    EXPECT_EQ(scene.input.scriptFramesLeft(), 0u);
    testing_support::tearDownAndExpectNoHandlers(scene.runtime);
}

// Keys: what a frame's input stage makes of the downs and ups queued before it.
TEST(Keys, WentDownHeldAndWentUpFollowTheQueuedEventsFrameByFrame) {
    auto runtime = testing_support::makeRuntime();
    auto& input = runtime->system<engine::InputSystem>();
    using engine::Key;
    // One step of the test: the key changes to queue before a frame, and the three answers
    // expected for G after it.
    struct Frame {
        std::vector<std::pair<Key, bool>> queued;  // key, down
        bool wentDown, held, wentUp;
    };
    // The steps share one runtime, so each starts from the key state the one before it left.
    // Adding or moving a row changes what the later rows must expect.
    const std::vector<Frame> frames{
        {{{Key::G, true}}, true, true, false},
        {{}, false, true, false},                // held: it went down once only
        {{{Key::G, true}}, false, true, false},  // a repeat is not a new press
        {{{Key::G, false}}, false, false, true},
        {{{Key::G, true}, {Key::G, false}}, true, false, true},  // tapped between two frames
        {{{Key::G, false}}, false, false, false},                // an up of a key that is up
        {{{Key::A, true}}, false, false, false},                 // another key
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (const auto& [key, down] : frames[i].queued) {
            down ? input.keyDown(key) : input.keyUp(key);
        }
        runtime->runFrame();
        // The answers are read after the frame has run. A down or an up stays visible until the
        // next frame's input stage replaces it.
        EXPECT_EQ(input.keyWentDown(Key::G), frames[i].wentDown) << "frame " << i;
        EXPECT_EQ(input.keyHeld(Key::G), frames[i].held) << "frame " << i;
        EXPECT_EQ(input.keyWentUp(Key::G), frames[i].wentUp) << "frame " << i;
    }
    // A was pressed in the last row and has not been released, so it is still held.
    EXPECT_TRUE(input.keyHeld(Key::A));
    EXPECT_FALSE(input.keyWentDown(Key::Unknown));
    input.keyDown(Key::Unknown);  // ignored, and never out of range
    input.keyDown(Key::Count);
    runtime->runFrame();
    // One more frame has passed since A went down. It is still held, but the press counts as new
    // for one frame only.
    EXPECT_FALSE(input.keyWentDown(Key::A));
}

TEST(Keys, AScriptsKeyLinesReachTheInputSystemInTheirFrames) {
    const auto script = engine::TouchScript::parse(
        "keydown G ; keyup G\nwait 1\nkeydown space\nkeyup Space\n", "keys.touch");
    ASSERT_TRUE(script) << script.reason();
    // The first line taps G within a single frame, the wait is the second frame, and the two Space
    // lines take one frame each. The lines spell the key "space" and "Space", and both must mean
    // the same one.
    EXPECT_EQ(script->frameCount(), 4u);
    EXPECT_EQ(script->eventCount(), 4u);
    auto runtime = testing_support::makeRuntime();
    auto& input = runtime->system<engine::InputSystem>();
    input.play(*script);
    using engine::Key;
    // G is down and up again within frame 0, so it counts as pressed there but must not be held at
    // the end. In the last row the keyup has ended the hold on Space.
    const std::vector<std::array<bool, 3>> expected{
        // G went down, Space went down, Space held
        {true, false, false},
        {false, false, false},
        {false, true, true},
        {false, false, false},
    };
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        runtime->runFrame();
        EXPECT_EQ(input.keyWentDown(Key::G), expected[frame][0]) << "frame " << frame;
        EXPECT_EQ(input.keyWentDown(Key::Space), expected[frame][1]) << "frame " << frame;
        EXPECT_EQ(input.keyHeld(Key::Space), expected[frame][2]) << "frame " << frame;
    }
    EXPECT_FALSE(input.keyHeld(Key::G));
}

TEST(Keys, NamesReadBackToTheirKeysInAnyCase) {
    using engine::Key;
    // Pairs of a spelling and the key it must give, with letter case ignored. The digit row shows
    // that a digit key has the value of its character.
    for (const auto& [name, key] :
         std::vector<std::pair<std::string, Key>>{{"G", Key::G},
                                                  {"g", Key::G},
                                                  {"7", static_cast<Key>('7')},
                                                  {"space", Key::Space},
                                                  {"Enter", Key::Enter},
                                                  {"F1", Key::F1},
                                                  {"f12", Key::F12},
                                                  {"Escape", Key::Escape}}) {
        const auto read = engine::keyFromName(name);
        ASSERT_TRUE(read.has_value()) << name;
        EXPECT_EQ(*read, key) << name;
        // Goes from the key to its name and back. The keys are compared and not the names, because
        // "g" need not come back in the same spelling.
        EXPECT_EQ(engine::keyFromName(engine::keyName(key)), key) << name;
    }
    // F0 and F13 lie just outside the range of function keys. "F1x" and "GG" begin like good
    // names, so the whole text has to match and not just its start.
    for (const std::string bad : {"", "GG", "F0", "F13", "F1x", "Shift", "?"}) {
        EXPECT_FALSE(engine::keyFromName(bad).has_value()) << bad;
    }
}

}  // namespace
