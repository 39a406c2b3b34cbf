/*
 * Collects pointer and key events between frames and plays them out once per frame in onInput.
 * That step joins the queued events with the current frame of the merged script, applies keys
 * first, then dispatches pointer events, then control taps. Dispatch chooses between the interface
 * router and the scene's colliders. Handlers run in the middle of this and may call back in, so
 * the queues and the script are copied or swapped out before anything is dispatched. Back handlers
 * stand apart from the frame and are asked directly by goBack.
 */
#include "engine/input/input_system.h"

#include "engine/log/log.h"
#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

#include <fmt/format.h>

namespace engine {
namespace {

const char* phaseName(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Press:
            return "press";
        case PointerPhase::Move:
            return "move";
        case PointerPhase::Release:
            return "release";
    }
    return "?";
}

}  // namespace

InputSystem::InputSystem(Runtime& runtime) : runtime_(runtime) {}

void InputSystem::press(int pointerId, const glm::vec2& position) {
    queued_.push_back({pointerId, PointerPhase::Press, position});
}

void InputSystem::move(int pointerId, const glm::vec2& position) {
    queued_.push_back({pointerId, PointerPhase::Move, position});
}

void InputSystem::release(int pointerId, const glm::vec2& position) {
    queued_.push_back({pointerId, PointerPhase::Release, position});
}

void InputSystem::keyDown(Key key) {
    // Keys index the bitsets, so one outside the range between Unknown and Count must not enter
    // the queue: applyKeys tests and sets bits without checking again.
    if (known(key)) {
        queuedKeys_.push_back({key, true});
    }
}

void InputSystem::keyUp(Key key) {
    if (known(key)) {
        queuedKeys_.push_back({key, false});
    }
}

void InputSystem::applyKeys() {
    // The two edge sets describe a single frame and start empty, while held_ carries over from
    // frame to frame.
    wentDown_.reset();
    wentUp_.reset();
    std::vector<KeyEvent> batch;
    batch.swap(queuedKeys_);
    for (const KeyEvent& event : batch) {
        const std::size_t at = index(event.key);
        // An edge counts only against the state left by the event before it. A repeated down for a
        // held key sets nothing new, while a down and an up in one batch set both edges and leave
        // the key not held.
        if (event.down && !held_.test(at)) {
            wentDown_.set(at);
        } else if (!event.down && held_.test(at)) {
            wentUp_.set(at);
        }
        held_.set(at, event.down);
        if (logging_) {
            log::info("key {} {}", keyName(event.key), event.down ? "down" : "up");
        }
    }
}

void InputSystem::play(const TouchScript& script) {
    // Merging at scriptPlayed_ puts the new script's frame 0 on the next frame to play: with
    // scriptPlayed_ at 5, its frame 2 lands on frame 7.
    scripted_.merge(script, scriptPlayed_);
}

Collider* InputSystem::pick(const glm::vec2& position) const {
    const Camera* camera = Camera::main(runtime_);
    PhysicsWorld* world = runtime_.findSystem<PhysicsWorld>();
    if (!camera || !world) {
        return nullptr;
    }
    // The camera's m_far bounds the ray, so colliders farther along it are not picked.
    const auto hit = world->raycast(camera->screenPointToRay(position), camera->m_far, pressMask_,
                                    TriggerHits::Include);
    return hit ? hit->collider.get() : nullptr;
}

void InputSystem::onInput() {
    // The two lists trade places each frame, so both keep their room: queuing and
    // dispatching allocate nothing once they have grown to a frame's events.
    std::vector<PointerEvent>& batch = dispatching_;
    batch.clear();
    batch.swap(queued_);
    TouchScript::Taps taps;
    if (scriptPlayed_ < scripted_.frameCount()) {
        const std::span<const PointerEvent> events = scripted_.frame(scriptPlayed_);
        batch.insert(batch.end(), events.begin(), events.end());
        const std::span<const ControlTap> scriptedTaps = scripted_.taps(scriptPlayed_);
        // The taps are copied because the span points into scripted_, which may be emptied just
        // below or changed by a handler that calls play.
        taps.assign(scriptedTaps.begin(), scriptedTaps.end());
        const std::span<const KeyEvent> keys = scripted_.keys(scriptPlayed_);
        queuedKeys_.insert(queuedKeys_.end(), keys.begin(), keys.end());
        // The count moves on before anything is dispatched, so a script started by a handler
        // begins on the next frame. Emptying a finished script also keeps scriptPlayed_ from
        // growing without end.
        if (++scriptPlayed_ == scripted_.frameCount()) {
            scripted_ = TouchScript();
            scriptPlayed_ = 0;
        }
    }
    // Keys go before pointers, so that an onPressed handler asking about a key sees this frame's
    // state.
    applyKeys();
    for (const PointerEvent& event : batch) {
        dispatch(event);
    }
    for (const ControlTap& tap : taps) {
        // A failed tap also ends the remaining taps of this frame, along with everything left in
        // scripted_.
        if (Status tapped = tapControl(tap); !tapped) {
            log::error("{}", tapped.reason());
            scriptStatus_ = std::move(tapped);
            scripted_ = TouchScript();
            scriptPlayed_ = 0;
            return;
        }
    }
}

SceneObject* InputSystem::findControl(std::string_view path) const {
    // When both scenes hold an object at this path, the one in the current scene wins.
    if (SceneObject* found = runtime_.currentScene().find(path)) {
        return found;
    }
    return runtime_.survivorScene().find(path);
}

Status InputSystem::tapControl(const ControlTap& tap) {
    const SceneObject* control = findControl(tap.path);
    if (!control) {
        return fail(fmt::format("{}: tap: there is no control \"{}\"", tap.where, tap.path));
    }
    if (!control->isActiveInTree()) {
        return fail(fmt::format("{}: tap: the control \"{}\" is hidden", tap.where, tap.path));
    }
    if (!router_) {
        return fail(
            fmt::format("{}: tap: \"{}\": there is no interface to tap", tap.where, tap.path));
    }
    const Result<glm::vec2> point = router_->controlPoint(*control);
    if (!point) {
        return fail(fmt::format("{}: tap: \"{}\" {}", tap.where, tap.path, point.reason()));
    }
    if (logging_) {
        log::info("tap on \"{}\" at ({}, {})", tap.path, point->x, point->y);
    }
    // The tap uses pointer 0 and the ordinary route, so whatever covers the control at that point
    // receives the press instead. The point was worked out beforehand, and `control` is not
    // touched again once handlers have run.
    dispatch({0, PointerPhase::Press, *point});
    dispatch({0, PointerPhase::Release, *point});
    return {};
}

void InputSystem::dispatch(const PointerEvent& event) {
    auto note = [&](std::string_view target) {
        if (logging_) {
            log::info("pointer {} {} at ({}, {}): {}", event.pointerId, phaseName(event.phase),
                      event.position.x, event.position.y, target);
        }
    };
    // Only a press looks for a collider; moves and releases never reach scene components from
    // here.
    if (event.phase != PointerPhase::Press) {
        note(router_ ? "interface" : "no interface");
        if (router_) {
            router_->deliver(event);
        }
        return;
    }
    // Keep this question and the delivery next to each other: deliverTakenPress lets the router
    // reuse the layout it has just answered from, so no handler may run in between.
    if (router_ && router_->takesPress(event.position)) {
        note("interface");
        router_->deliverTakenPress(event);
        return;
    }
    if (Collider* hit = pick(event.position)) {
        SceneObject& object = hit->object();
        note(object.path());
        // By index: a handler may add components; one may also destroy the object.
        for (std::size_t i = 0; i < object.components().size() && object.isAlive(); ++i) {
            Component* component = object.components()[i].get();
            if (component->isAlive() && component->isRunning()) {
                component->onPressed(event);
            }
        }

    } else {
        note("no collider");
    }
    // The router is tested anew, since a handler above may have changed it.
    if (router_) {
        router_->deliver(event);
    }
}

void InputSystem::onTeardown() {
    // Queued input, key state and callbacks are dropped so that none of them reaches a later run;
    // the press mask and the logging flag keep their values.
    router_ = nullptr;
    queued_.clear();
    queuedKeys_.clear();
    held_.reset();
    wentDown_.reset();
    wentUp_.reset();
    scripted_ = TouchScript();
    scriptPlayed_ = 0;
    backHandlers_.clear();
}

void InputSystem::addBackHandler(const void* owner, std::function<bool()> handler) {
    backHandlers_.push_back({owner, std::move(handler)});
}

void InputSystem::removeBackHandler(const void* owner) {
    // One owner may have added several handlers, and all of them go at once.
    std::erase_if(backHandlers_,
                  [owner](const BackHandler& entry) { return entry.owner == owner; });
}

bool InputSystem::goBack() {
    // A handler may add or remove handlers (a panel switch): ask a copy, newest first.
    const std::vector<BackHandler> asked = backHandlers_;
    for (auto entry = asked.rbegin(); entry != asked.rend(); ++entry) {
        if (entry->handler()) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
