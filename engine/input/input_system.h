// The input system: pointer events from the window or from a script, routed each frame
// between the scene and the interface (see pointer.h for the rule).
//
// The window, a test or a touch script queues events; the frame's input stage dispatches
// everything queued since the last one, in order:
// - press: if the router (the interface) takes the press at that point (a drag-only surface
//   does not), only the router gets it. Otherwise the main camera's ray through the point picks the
//   first collider it hits, triggers included (a press collider is often a trigger, so that it
//   pushes nothing), on a layer of the press mask; every enabled component of that collider's
//   object gets `onPressed`; then the router gets the press as well, so a drag surface enabled
//   inside `onPressed` receives the drag of this same touch. No main camera, or no hit: the router
//   only.
// - move, release: to the router.
// Events queued while dispatching wait for the next frame. A script's control taps come after
// the frame's events: the control is looked up by path when its frame plays, and tapped
// through the same route at the centre of its interface rectangle; a missing or hidden
// control stops the script with an error that names the path and the script line.
//
// Keys: the window (or a test, or a touch script) queues key downs and ups; the input stage
// applies everything queued since the last one, in order (a script's keys of the frame
// last), and from then until the next
// input stage `keyWentDown` answers whether a key went down in it (a press and release
// between two frames still went down), `keyHeld` whether it is down after it.
//
// The back key (Escape on the desktop, the phone's back button) is neither a pointer event
// nor one of the keys above: the window asks `goBack` at once. Screens that can go back add a
// handler while they are up; the handler added last is asked first, and answers whether it went
// back. When none did, `goBack` answers false and the caller ends the run (back on the first screen
// quits).
#pragma once

#include "engine/input/keys.h"
#include "engine/input/pointer.h"
#include "engine/input/touch_script.h"
#include "engine/physics/physics_layers.h"
#include "engine/scene/runtime.h"

#include <glm/glm.hpp>

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Collider;

class InputSystem : public System {
public:
    explicit InputSystem(Runtime& runtime);

    // The interface's event system; it sets none before it goes away.
    void setRouter(PointerRouter* router) { router_ = router; }
    PointerRouter* router() const { return router_; }
    // The layers a press ray sees (all of them unless told otherwise).
    void setPressLayerMask(std::uint32_t mask) { pressMask_ = mask; }
    std::uint32_t pressLayerMask() const { return pressMask_; }

    // Queue one event (pixels, bottom-left origin, y up) for the next input stage.
    void press(int pointerId, const glm::vec2& position);
    void move(int pointerId, const glm::vec2& position);
    void release(int pointerId, const glm::vec2& position);

    // Queue a key going down or up for the next input stage.
    void keyDown(Key key);
    void keyUp(Key key);
    // In this frame's input stage: whether the key went down, went up; whether it is down.
    bool keyWentDown(Key key) const { return known(key) && wentDown_.test(index(key)); }
    bool keyWentUp(Key key) const { return known(key) && wentUp_.test(index(key)); }
    bool keyHeld(Key key) const { return known(key) && held_.test(index(key)); }

    // Plays a script from the next frame on, one frame of it per frame, alongside whatever
    // script is already playing.
    void play(const TouchScript& script);
    // Frames of scripts still to play.
    std::size_t scriptFramesLeft() const { return scripted_.frameCount() - scriptPlayed_; }
    // Why a script stopped: a control tap whose control was missing, hidden or on no canvas
    // ("file:line: ..."; the rest of that script is dropped). Ok while none did.
    const Status& scriptStatus() const { return scriptStatus_; }

    // Adds `handler` for the back key, under `owner` (which removes it before it goes).
    void addBackHandler(const void* owner, std::function<bool()> handler);
    void removeBackHandler(const void* owner);
    // Asks the back handlers, the last added first, until one went back; false when none did.
    bool goBack();

    // Writes each dispatched event, and what it went to, to the log.
    void setLogging(bool logging) { logging_ = logging; }

    // The collider a press at this point would go to, or nullptr.
    Collider* pick(const glm::vec2& position) const;

    void onInput() override;
    void onTeardown() override;

private:
    static bool known(Key key) { return key > Key::Unknown && key < Key::Count; }
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    void dispatch(const PointerEvent& event);
    // A press and a release at the control's centre; the reason when it cannot be tapped.
    Status tapControl(const ControlTap& tap);
    // The object at `path` from the root of the current scene or of the kept objects.
    SceneObject* findControl(std::string_view path) const;
    void applyKeys();

    Runtime& runtime_;
    PointerRouter* router_ = nullptr;
    std::uint32_t pressMask_ = PhysicsLayers::kAll;
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> dispatching_;  // the events of the input stage under way
    std::vector<KeyEvent> queuedKeys_;
    std::bitset<kKeyCount> held_, wentDown_, wentUp_;
    // What scripts still play: frame `scriptPlayed_` of `scripted_` plays next; the script
    // is emptied once it is played through.
    TouchScript scripted_;
    std::size_t scriptPlayed_ = 0;
    Status scriptStatus_;
    bool logging_ = false;
    struct BackHandler {
        const void* owner;
        std::function<bool()> handler;
    };
    std::vector<BackHandler> backHandlers_;
};

}  // namespace engine
