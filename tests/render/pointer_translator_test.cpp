// Window events to pointer events: bottom-left drawable pixels, the mouse as one finger,
// touches with their own ids.
#include "engine/render/pointer_translator.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Feeds hand-made SDL events to the pointer translator and checks the pointer events that come
// out. The translator remembers what is down between calls, so the events in a test form one
// sequence and their order matters. The mouse is pointer 0 and reports movement only between press
// and release, while fingers take ids from 1 upwards. Positions are flipped to a bottom-left
// origin and scaled from window points to drawable pixels.
const glm::ivec2 kWindow(540, 960);
const glm::ivec2 kDrawable(1080, 1920);  // a display of twice the density

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window, from 0 to 1 with y downwards, unlike the
// whole window points of the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

TEST(PointerTranslator, WindowPointsBecomeBottomLeftDrawablePixels) {
    EXPECT_EQ(engine::windowToDrawable({0, 0}, kWindow, kDrawable), glm::vec2(0, 1920));
    EXPECT_EQ(engine::windowToDrawable({540, 960}, kWindow, kDrawable), glm::vec2(1080, 0));
    // With equal sizes only the flip is left: 960 - 200 = 760.
    EXPECT_EQ(engine::windowToDrawable({100, 200}, kWindow, kWindow), glm::vec2(100, 760));
}

TEST(PointerTranslator, TheMouseIsOneFingerThatMovesOnlyWhilePressed) {
    engine::PointerTranslator pointers;
    EXPECT_TRUE(pointers.translate(mouseMotion(10, 10), kWindow, kDrawable).empty()) << "hovering";
    EXPECT_TRUE(
        pointers
            .translate(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), kWindow, kDrawable)
            .empty());

    auto events = pointers.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 959), kWindow, kDrawable);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].pointerId, 0);
    EXPECT_EQ(events[0].phase, engine::PointerPhase::Press);
    // The centre of point (0, 959) is (0.5, 959.5), doubled (1, 1919), and 1920 - 1919 = 1 from
    // the bottom.
    EXPECT_EQ(events[0].position, glm::vec2(1, 1)) << "the bottom-left pixel, at its centre";

    events = pointers.translate(mouseMotion(269, 479), kWindow, kDrawable);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, engine::PointerPhase::Move);
    EXPECT_EQ(events[0].position, glm::vec2(539, 961));

    // The button is still down here, so it is the touch source of the event that gets it dropped,
    // not the rule about hovering.
    EXPECT_TRUE(
        pointers.translate(mouseMotion(1, 1, SDL_TOUCH_MOUSEID), kWindow, kDrawable).empty())
        << "mouse events made up from touches are dropped";
    events = pointers.translate(mouseButton(SDL_MOUSEBUTTONUP, 269, 479), kWindow, kDrawable);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, engine::PointerPhase::Release);
    EXPECT_TRUE(
        pointers.translate(mouseButton(SDL_MOUSEBUTTONUP, 269, 479), kWindow, kDrawable).empty())
        << "a release without a press";
    EXPECT_TRUE(pointers.translate(mouseMotion(20, 20), kWindow, kDrawable).empty());
}

TEST(PointerTranslator, FingersGetTheSmallestFreeIdAndKeepIt) {
    engine::PointerTranslator pointers;
    // Expects exactly one event for an input and answers it. When nothing came out, the id of -1
    // makes the caller's check fail without reading past an empty list.
    auto one = [&](const SDL_Event& event) {
        auto events = pointers.translate(event, kWindow, kDrawable);
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? engine::PointerEvent{-1} : events[0];
    };
    EXPECT_EQ(one(finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f)).pointerId, 1);
    EXPECT_EQ(one(finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f)).pointerId, 2);
    const engine::PointerEvent moved = one(finger(SDL_FINGERMOTION, 77, 0.5f, 0.75f));
    EXPECT_EQ(moved.pointerId, 1);
    EXPECT_EQ(moved.phase, engine::PointerPhase::Move);
    // Fractions scale straight to the drawable, with no half-pixel step: 0.5 * 1080 = 540 and (1 -
    // 0.75) * 1920 = 480.
    EXPECT_EQ(moved.position, glm::vec2(540, 480));
    EXPECT_EQ(one(finger(SDL_FINGERUP, 77, 0.5f, 0.75f)).phase, engine::PointerPhase::Release);
    EXPECT_EQ(one(finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f)).pointerId, 1)
        << "the lifted finger's id is free again";
    // Finger 77 was lifted above, so its movement belongs to no pointer, even though id 1 is in
    // use again.
    EXPECT_TRUE(pointers.translate(finger(SDL_FINGERMOTION, 77, 0, 0), kWindow, kDrawable).empty());

    // Losing the focus lifts every finger still down, where it was last seen.
    const auto released = pointers.releaseAll();
    // Fingers 91 and 12 are the two still down.
    ASSERT_EQ(released.size(), 2u);
    for (const auto& event : released) {
        EXPECT_EQ(event.phase, engine::PointerPhase::Release);
    }
    // The first call forgot the fingers, so a second one cannot release them twice.
    EXPECT_TRUE(pointers.releaseAll().empty());
}

}  // namespace
