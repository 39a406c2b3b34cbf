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
// Events queued while dispatching wait for the next frame.
//
// The back key (Escape on the desktop, the phone's back button) is not a pointer event: the
// window asks `goBack` at once. Screens that can go back add a handler while they are up;
// the handler added last is asked first, and answers whether it went back. When none did,
// `goBack` answers false and the caller ends the run (back on the first screen quits).
#pragma once

#include "engine/input/pointer.h"
#include "engine/input/touch_script.h"
#include "engine/physics/physics_layers.h"
#include "engine/scene/runtime.h"

#include <glm/glm.hpp>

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

    // Plays a script from the next frame on, one frame of it per frame, alongside whatever
    // script is already playing.
    void play(const TouchScript& script);
    // Frames of scripts still to play.
    std::size_t scriptFramesLeft() const { return scripted_.frameCount() - scriptPlayed_; }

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
    void dispatch(const PointerEvent& event);

    Runtime& runtime_;
    PointerRouter* router_ = nullptr;
    std::uint32_t pressMask_ = PhysicsLayers::kAll;
    std::vector<PointerEvent> queued_;
    // What scripts still play: frame `scriptPlayed_` of `scripted_` plays next; the script
    // is emptied once it is played through.
    TouchScript scripted_;
    std::size_t scriptPlayed_ = 0;
    bool logging_ = false;
    struct BackHandler {
        const void* owner;
        std::function<bool()> handler;
    };
    std::vector<BackHandler> backHandlers_;
};

}  // namespace engine
