// The runtime: owns the loaded scenes, the clock, the routines, the random source and the
// engine's systems (physics, input, audio, drawing), and runs the frames.
//
// One frame, in this order (`runFrame`):
//   1. the clock advances by the real duration of the frame; game time by that times the scale
//   2. first-active calls of components that became active since the last frame
//   3. systems' input stage: the sound clock, the screen's size to the camera, pointer events
//      (presses on colliders, the interface's events), the web service's poll and the
//      completions it runs
//   4. each physics step (fixed 0.02 s of game time, accumulated, at most 8 per frame):
//      first-active calls, components' onPhysicsStep, systems' physics step (simulation and
//      trigger events)
//   5. first-active calls, then every component's onFrame
//   6. routines and delayed calls that are due
//   7. every component's onLateFrame, then systems' late work (tweens, then the sound sources)
//   8. routines waiting for the end of the frame
//   9. deferred destruction
//  10. a pending scene load (and the destruction it causes)
//  11. systems' drawing stage
// Components are called in the order they first became active; a component that becomes
// active during a stage joins from the next frame.
//
// Systems are called in one fixed order in every stage, whatever order they were created in
// (each is made on first use, `system<S>()`). The order, by `SystemRank`, and the stages each
// takes part in:
//   Content      the asset cache                          (no stage)
//   Preferences  the key-value store                      teardown: written out
//   Device       the device's identifier, language, date  (no stage)
//   Fonts        the font faces                           (no stage)
//   Physics      the simulation                           physics step
//   Tweens       the tweens                               late work
//   Audio        the sound backend and sources            input: the sound clock moves on by
//                the frame's time before anything of this frame starts a sound; late work:
//                sources pass on what the frame (its tweens too) changed
//   Screen       the size the frame is seen at            input: the main camera takes it
//                before presses become rays
//   Render       the window's renderer                    drawing: off-screen cameras into
//                their render targets first, then the picture; teardown: the render targets
//                (engine/render/render_target.h) are released
//   Input        pointer events and touch scripts         input: dispatch, against what the
//                last frame showed
//   Web          the web service                          input: transfers advance and their
//                completions run, after the frame's touches; teardown: every transfer cancelled
//   Events       the interface's pointer routing          teardown
//   Interface    the canvases                             (drawn as the renderer's overlay)
//   Game         systems of the game and the framework (state kept for the runtime's life),
//                in the order they were made
// A system created during a stage is called in it when its rank comes after the system
// being called; otherwise it joins from the next stage. Teardown calls every system's
// onTeardown in this order, then frees them in the reverse order.
//
// Tearing the runtime down destroys every object, with their disable and destroy steps, so
// every notification list a component joined must be empty afterwards. The runtime refuses
// to start (the program stops with the reason) while the type registry holds a refused
// registration: content would otherwise be read through the wrong type.
#pragma once

#include "engine/platform/system_language.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/time/routine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Calendar;
class NativeActivity;
class NativeBridge;
class Runtime;

// The place of each engine system in every stage (see the top of this file).
enum class SystemRank {
    Content,
    Preferences,
    Device,
    Fonts,
    Physics,
    Tweens,
    Audio,
    Screen,
    Render,
    Input,
    Web,
    Events,
    Interface,
    Game,
};

// The rank of a system type: `SystemOrder<S>::rank`. Each engine system has its own (below);
// a system of the game or the framework goes after them, unless it names a place.
template <class S>
struct SystemOrder {
    static constexpr SystemRank rank = SystemRank::Game;
};

class AssetCache;
class AudioSystem;
class DeviceFacts;
class EventSystem;
class FontLibrary;
class InputSystem;
class PhysicsWorld;
class Preferences;
class RenderSystem;
class RenderTargets;
class Screen;
class UiSystem;
class WebService;
namespace tween {
class TweenSystem;
}

// clang-format off
template <> struct SystemOrder<AssetCache> { static constexpr SystemRank rank = SystemRank::Content; };
template <> struct SystemOrder<Preferences> { static constexpr SystemRank rank = SystemRank::Preferences; };
template <> struct SystemOrder<DeviceFacts> { static constexpr SystemRank rank = SystemRank::Device; };
template <> struct SystemOrder<FontLibrary> { static constexpr SystemRank rank = SystemRank::Fonts; };
template <> struct SystemOrder<PhysicsWorld> { static constexpr SystemRank rank = SystemRank::Physics; };
template <> struct SystemOrder<tween::TweenSystem> { static constexpr SystemRank rank = SystemRank::Tweens; };
template <> struct SystemOrder<AudioSystem> { static constexpr SystemRank rank = SystemRank::Audio; };
template <> struct SystemOrder<Screen> { static constexpr SystemRank rank = SystemRank::Screen; };
template <> struct SystemOrder<RenderSystem> { static constexpr SystemRank rank = SystemRank::Render; };
template <> struct SystemOrder<RenderTargets> { static constexpr SystemRank rank = SystemRank::Render; };
template <> struct SystemOrder<InputSystem> { static constexpr SystemRank rank = SystemRank::Input; };
template <> struct SystemOrder<WebService> { static constexpr SystemRank rank = SystemRank::Web; };
template <> struct SystemOrder<EventSystem> { static constexpr SystemRank rank = SystemRank::Events; };
template <> struct SystemOrder<UiSystem> { static constexpr SystemRank rank = SystemRank::Interface; };
// clang-format on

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
    // Where font files are looked for after the content folder: folders, searched for the
    // file a family names, and files, taken when their name is the one looked for (see
    // engine/content/font_file.h). The desktop app lists Debian's font folders.
    std::vector<std::filesystem::path> fontSearchPaths;
    bool headless = true;
    // The device's language when set (--language), in place of what the locale says: players
    // choose the interface's language this way, and screenshots look the same on any machine.
    std::optional<SystemLanguage> systemLanguage;
    // Where today's date comes from; the system clock in the local time zone when none is given.
    std::shared_ptr<Calendar> calendar;
    // The sound device a run with a window opens, by its OpenAL name; "" is the system's
    // default device.
    std::string audioDevice;
    // Makes the host application's activity (engine/platform/native_activity.h) on the native
    // bridge's first use. None given: the desktop host. A factory that answers none: the run
    // has no activity. Tests give a recording activity here.
    std::function<std::unique_ptr<NativeActivity>(NativeBridge&)> nativeActivity;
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
    // Replaces the current scene at the end of this frame. False, with the reason logged, when
    // the build has no such scene. A scene that fails to build is logged and the current
    // scene stays; so does a scene that left the build before its load came.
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
    // The system S, made on first use; it takes its place in the order by its rank.
    template <class S>
    S& system() {
        if (S* existing = findSystem<S>()) {
            return *existing;
        }
        auto created = std::make_unique<S>(*this);
        S& added = *created;
        addSystem(SystemOrder<S>::rank, std::move(created));
        return added;
    }
    // The first system (in rank order) that is an S, or none. Answers are kept until the
    // list of systems changes: components look their systems up every frame.
    template <class S>
    S* findSystem() const {
        const std::type_index type(typeid(S));
        if (const auto known = foundSystems_.find(type); known != foundSystems_.end()) {
            return static_cast<S*>(known->second);
        }
        S* found = nullptr;
        for (const SystemSlot& slot : systems_) {
            if (auto* typed = dynamic_cast<S*>(slot.system.get())) {
                found = typed;
                break;
            }
        }
        foundSystems_.emplace(type, static_cast<void*>(found));
        return found;
    }
    // The ranks of the systems made so far, in the order the stages call them (checks).
    std::vector<SystemRank> systemOrder() const;

    // Number of components that get frame callbacks (for checks and benchmarks).
    std::size_t frameComponentCount() const;

    // Grows whenever the shape of the loaded trees may have changed: an object made, moved,
    // activated, deactivated, destroyed or freed; a component added, enabled, disabled,
    // started running, stopped running or removed. Two equal counts mean that every object
    // and component seen at the first is still there, in the same place, in the same state;
    // what a system keeps about the trees (pointers included) is good while it holds.
    std::uint64_t structureRevision() const { return structureRevision_; }
    void noteStructureChange() { ++structureRevision_; }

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
    void joinFrameLists(Component& component);
    void leaveFrameList(Component& component);
    void leaveStage(Component& component, int stage);
    // Calls `hook` on the stage's components in their order; one joining meanwhile waits
    // for the next frame.
    void runStage(int stage, void (Component::*hook)());
    static constexpr std::size_t kFetchComponent = 4;
    static constexpr std::size_t kTellComponent = 2;
    static constexpr std::size_t kFetchComponentLines = 6;
    void compactFrameList();
    void markDestroyed(SceneObject& object);
    void runDisableSteps(SceneObject& object);
    void runDestroySteps(SceneObject& object);
    // Takes the topmost destroyed trees out of their lists and frees them.
    void freeTrees(const std::vector<SceneObject*>& tops);
    void runPendingLoad();
    void teardown();
    void addSystem(SystemRank rank, std::unique_ptr<System> system);
    // Calls `stage` on every system in rank order (see the top of this file).
    void eachSystem(void (System::*stage)());

    RuntimeOptions options_;
    // Before the scenes: the objects freed with them still note their going.
    std::uint64_t structureRevision_ = 0;
    std::unique_ptr<TimeSource> timeSource_;
    Clock clock_;
    Random random_;
    RoutineScheduler routines_;
    SceneCatalog catalog_;
    std::unique_ptr<Scene> current_;
    std::unique_ptr<Scene> survivors_;
    struct SystemSlot {
        SystemRank rank;
        std::uint64_t sequence;  // creation order, between systems of one rank
        std::unique_ptr<System> system;
    };
    std::vector<SystemSlot> systems_;  // by rank, then sequence
    // What findSystem answered for each type asked (an S*, or none), since `systems_` last
    // changed.
    mutable std::unordered_map<std::type_index, void*> foundSystems_;
    std::uint64_t nextSystemSequence_ = 0;

    // The components that get frame callbacks, one list per stage (a component leaves a
    // stage's list once its hook there turns out to be the base's), in the order they
    // joined; left places are holes until the next compaction.
    struct StageList {
        std::vector<Component*> members;
        bool holes = false;
    };
    StageList stages_[Component::kStageCount];
    std::size_t frameMembers_ = 0;
    std::vector<Handle<Component>> startQueue_;
    std::vector<SceneObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    // The scene asked for, by build number and name: the catalog may change before the end
    // of the frame, so nothing points into it.
    struct PendingLoad {
        int buildNumber;
        std::string name;
    };
    std::optional<PendingLoad> pendingLoad_;
    bool inFrame_ = false;
    bool tearingDown_ = false;
};

}  // namespace engine
