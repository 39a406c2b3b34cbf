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
#pragma once

#include "engine/input/pointer.h"
#include "engine/input/touch_script.h"
#include "engine/physics/physics_layers.h"
#include "engine/scene/runtime.h"

#include <glm/glm.hpp>

#include <cstdint>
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
    // Why a script stopped: a control tap whose control was missing, hidden or on no canvas
    // ("file:line: ..."; the rest of that script is dropped). Ok while none did.
    const Status& scriptStatus() const { return scriptStatus_; }

    // Writes each dispatched event, and what it went to, to the log.
    void setLogging(bool logging) { logging_ = logging; }

    // The collider a press at this point would go to, or nullptr.
    Collider* pick(const glm::vec2& position) const;

    void onInput() override;
    void onTeardown() override;

private:
    void dispatch(const PointerEvent& event);
    // A press and a release at the control's centre; the reason when it cannot be tapped.
    Status tapControl(const ControlTap& tap);
    // The object at `path` from the root of the current scene or of the kept objects.
    SceneObject* findControl(std::string_view path) const;

    Runtime& runtime_;
    PointerRouter* router_ = nullptr;
    std::uint32_t pressMask_ = PhysicsLayers::kAll;
    std::vector<PointerEvent> queued_;
    // What scripts still play: frame `scriptPlayed_` of `scripted_` plays next; the script
    // is emptied once it is played through.
    TouchScript scripted_;
    std::size_t scriptPlayed_ = 0;
    Status scriptStatus_;
    bool logging_ = false;
};

}  // namespace engine
