// Components: the behaviour attached to scene objects, and their life cycle.
//
// Life cycle of a component (the runtime calls these, in this order):
//   onCreated      once, when its object is first active in the tree: at once for a
//                  component added at run time to an active object; after the whole tree is
//                  built for a loaded scene or a copied template
//   onEnabled      each time it becomes enabled while its object is active in the tree
//   onFirstActive  once, before its first onFrame: at the start of the next frame stage
//                  (never inside the call that created it), only while enabled
//   onPhysicsStep  each fixed physics step, onFrame each frame, onLateFrame late in the frame
//   onDisabled     each time it stops being enabled-and-active (disabled, object deactivated,
//                  or about to be destroyed)
//   onDestroyed    once, at the end of the frame in which its destruction was asked, if it
//                  was ever created
// An inactive object's components and disabled components get no frame callbacks. Every
// component can be enabled and disabled; the flag is kept while the object is inactive.
#pragma once

#include "engine/scene/handle.h"
#include "engine/time/routine.h"

#include <string>
#include <string_view>

namespace engine {

class Collider;
class Runtime;
class SceneObject;
class Transform;
struct OperationArgument;
struct PointerEvent;
struct TypeInfo;

class Component : public Trackable {
public:
    Component() = default;
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    // The object's transform and the runtime, kept at attachment: frame hooks read them
    // often, and neither changes for the component's life.
    Transform& transform() const { return *transform_; }
    Runtime& runtime() const { return *runtime_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object that is active in the tree, and created.
    bool isRunning() const { return live_; }

    // The registered type of this component, or nullptr for a type that never registered.
    const TypeInfo* typeInfo() const;

    // Routines and delayed calls owned by this component (see routine.h).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;
    // Calls the operation `name` declared by this component's type after `seconds` of game
    // time; cancelled when the component is destroyed.
    void callLater(std::string_view operation, double seconds);
    void cancelCallsLater(std::string_view operation = {});
    bool isInvoking(std::string_view operation = {}) const;

    // Calls the operation `name` declared by this component's type; false when it has none
    // or the argument does not fit.
    bool callOperation(std::string_view operation, const OperationArgument& argument);

    // Asks the destruction of this component (deferred to the end of the frame).
    void destroy();

    // ---- life cycle (see the top of this file) ----
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onFirstActive() {}
    // The base frame hooks do nothing: the first call of one tells the runtime that the
    // component's type has nothing to do at that stage, so it is not called there again
    // (an override therefore never calls these).
    virtual void onFrame() { quiet_[kFrameStage] = true; }
    virtual void onPhysicsStep() { quiet_[kPhysicsStage] = true; }
    virtual void onLateFrame() { quiet_[kLateStage] = true; }
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    // Told a couple of components before this one's hook at a frame stage: a component whose
    // hook reads memory that lies elsewhere (an animator's bound limbs) asks for it here, so
    // that it arrives while the components before it run. It reads its own fields only.
    virtual void onComingUp() const {}

    // ---- physics and input, called by those layers on the object's components ----
    // A trigger contact between a collider of this object and `other` began or ended.
    virtual void onContactBegin(Collider& /*other*/) {}
    virtual void onContactEnd(Collider& /*other*/) {}
    // A pointer pressed a collider of this object (before the interface sees the pointer).
    virtual void onPressed(const PointerEvent& /*event*/) {}

private:
    friend class SceneObject;
    friend class Runtime;

    SceneObject* object_ = nullptr;
    Transform* transform_ = nullptr;
    Runtime* runtime_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;     // onEnabled called and onDisabled not yet
    bool started_ = false;  // onFirstActive called
    bool startQueued_ = false;
    bool destroyAsked_ = false;
    // The frame stages, each with its own list in the runtime.
    enum Stage : int { kPhysicsStage, kFrameStage, kLateStage, kStageCount };
    bool inFrameLists_ = false;
    bool quiet_[kStageCount] = {false, false, false};  // the stage's hook is the base's
    int stageSlots_[kStageCount] = {-1, -1, -1};       // index in each stage's list, or -1
};

}  // namespace engine
