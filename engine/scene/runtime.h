// The runtime: owns the loaded scenes, the clock, the routines, the random source and the
// engine's systems (physics, input, audio, drawing), and runs the frames.
//
// One frame, in this order (`runFrame`):
//   1. the clock advances by the real duration of the frame; game time by that times the scale
//   2. first-active calls of components that became active since the last frame
//   3. systems: input (pointer events, presses on colliders, the interface's events; the web
//      service's poll and the completions it runs)
//   4. each physics step (fixed 0.02 s of game time, accumulated, at most 8 per frame):
//      first-active calls, components' onPhysicsStep, systems' physics step (simulation and
//      trigger events)
//   5. first-active calls, then every component's onFrame
//   6. routines and delayed calls that are due
//   7. every component's onLateFrame, then systems' late work (tweens)
//   8. routines waiting for the end of the frame
//   9. deferred destruction
//  10. a pending scene load (and the destruction it causes)
//  11. systems: drawing
// Components are called in the order they first became active; a component that becomes
// active during a stage joins from the next frame.
//
// Tearing the runtime down destroys every object, with their disable and destroy steps, so
// every notification list a component joined must be empty afterwards.
#pragma once

#include "engine/platform/system_language.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/time/routine.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Calendar;
class Runtime;

// An engine part that takes part in the frame (physics, input, audio, drawing, tweens).
// Systems are created on first use through Runtime::system<T>() and live until teardown,
// after every object is gone.
class System {
public:
    virtual ~System() = default;
    virtual void onInput() {}
    virtual void onPhysicsStep() {}
    virtual void onLateWork() {}
    virtual void onDraw() {}
    // Every object is destroyed, the systems go next.
    virtual void onTeardown() {}
};

struct RuntimeOptions {
    // Where frame durations come from; a fixed 1/60 s per frame when none is given.
    std::unique_ptr<TimeSource> timeSource;
    std::uint64_t seed = 5489u;
    // The packaged read-only data (content/) and the persistent data folder.
    std::filesystem::path contentDirectory = "content";
    std::filesystem::path dataDirectory;
    bool headless = true;
    // The device's language when set (--language), in place of what the locale says: players
    // choose the interface's language this way, and screenshots look the same on any machine.
    std::optional<SystemLanguage> systemLanguage;
    // Where today's date comes from; the system clock in the local time zone when none is given.
    std::shared_ptr<Calendar> calendar;
    // The sound device a run with a window opens, by its OpenAL name; "" is the system's
    // default device.
    std::string audioDevice;
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    TimeSource& timeSource() { return *timeSource_; }
    const RuntimeOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }

    // ---- frames ----
    // Runs one frame of the duration the time source gives.
    void runFrame();
    void runFrames(int count);
    // Runs frames of the time source's step until `seconds` of real time have passed.
    void runFor(double seconds);
    // A running frame number stage, for checks.
    bool inFrame() const { return inFrame_; }

    // ---- objects ----
    // A new active object in the current scene (a root, or a child of `parent`).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // A new object whose tree waits for `finishBuilding` before any life-cycle call: the
    // content loader builds a template's copy this way, then starts it as one.
    SceneObject& createBuildingObject(std::string name, SceneObject* parent);
    void finishBuilding(SceneObject& root);
    // Asks the destruction of an object (with everything below it) or of a component. It
    // reads as none at once; the disable and destroy steps run at the end of the frame, for
    // an object: onDisabled of the whole tree (parents before children, each object's
    // components in order), then onDestroyed in the same order.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Runs the pending destruction now (end of frame, teardown, tests).
    void processDestruction();

    // ---- scenes ----
    SceneCatalog& scenes() { return catalog_; }
    Scene& currentScene() { return *current_; }
    // Objects kept across scene loads live here.
    Scene& survivorScene() { return *survivors_; }
    // Keeps the root of `object` across scene loads, components undisturbed.
    void keepAcrossLoads(SceneObject& object);
    // Replaces the current scene at the end of this frame. A scene that fails to build is
    // logged and the current scene stays.
    bool loadScene(std::string_view name);
    bool loadScene(int buildNumber);
    bool loadPending() const { return pendingLoad_.has_value(); }

    // ---- queries over the loaded scenes (objects active in the tree) ----
    template <class T>
    T* findFirst() const {
        for (const Scene* scene : {current_.get(), survivors_.get()}) {
            for (const auto& root : scene->roots()) {
                if (T* found = root->isAlive() ? root->componentInChildren<T>() : nullptr) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> found;
        for (const Scene* scene : {current_.get(), survivors_.get()}) {
            for (const auto& root : scene->roots()) {
                if (root->isAlive()) {
                    auto more = root->componentsInChildren<T>();
                    found.insert(found.end(), more.begin(), more.end());
                }
            }
        }
        return found;
    }

    // ---- systems ----
    template <class S>
    S& system() {
        for (const auto& existing : systems_) {
            if (auto* typed = dynamic_cast<S*>(existing.get())) {
                return *typed;
            }
        }
        auto created = std::make_unique<S>(*this);
        S& added = *created;
        systems_.push_back(std::move(created));
        return added;
    }
    template <class S>
    S* findSystem() const {
        for (const auto& existing : systems_) {
            if (auto* typed = dynamic_cast<S*>(existing.get())) {
                return typed;
            }
        }
        return nullptr;
    }

    // Number of components that get frame callbacks (for checks and benchmarks).
    std::size_t frameComponentCount() const;

private:
    friend class SceneObject;
    friend class Component;

    // Life cycle (runtime.cpp holds all of it).
    void attachComponent(SceneObject& object, Component& component);
    void onActivityChanged(SceneObject& object);
    void onEnabledChanged(Component& component);
    void refresh(Component& component, bool deactivatingObject);
    void wake(SceneObject& root);
    void runStarts();
    void leaveFrameList(Component& component);
    void compactFrameList();
    void markDestroyed(SceneObject& object);
    void runDisableSteps(SceneObject& object);
    void runDestroySteps(SceneObject& object);
    void runPendingLoad();
    void teardown();

    RuntimeOptions options_;
    std::unique_ptr<TimeSource> timeSource_;
    Clock clock_;
    Random random_;
    RoutineScheduler routines_;
    SceneCatalog catalog_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> survivors_;
    std::vector<std::unique_ptr<System>> systems_;

    std::vector<Component*> frameList_;
    bool frameListHoles_ = false;
    std::vector<Handle<Component>> startQueue_;
    std::vector<SceneObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    std::optional<const SceneCatalog::Entry*> pendingLoad_;
    bool inFrame_ = false;
    bool tearingDown_ = false;
};

}  // namespace engine
