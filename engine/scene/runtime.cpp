// The runtime's frame and the whole life cycle of objects and components.
//
// What this file guarantees (see runtime.h and component.h for the order of a frame and of
// a component's calls):
// - A component is created when its object is first active in the tree and not being
//   built; enabled while it is enabled on such an object; started (onFirstActive) by the
//   next start stage, before its first frame callback.
// - A tree built from a scene file or a template runs no call until it is complete; then
//   every component of it is created (and enabled where active), in hierarchy order, before
//   any of them starts.
// - Destruction is asked at once (handles read none) and carried out at the end of the frame.
// - Structural changes made by a callback (new objects, destruction, activation) never
//   invalidate the iteration in progress: lists are walked by index and holes are compacted
//   between stages.
#include "engine/scene/runtime.h"

#include "engine/log/log.h"
#include "engine/scene/type_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

// A registration refused at start-up means some content would be read through the wrong
// type: no runtime may run on such a registry.
void refuseToStartOnARefusedRegistration() {
    const Status registry = TypeRegistry::instance().status();
    if (!registry) {
        std::fprintf(stderr, "the type registry refused registrations:\n%s\n",
                     registry.reason().c_str());
        std::abort();
    }
}

}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)),
      timeSource_(options_.timeSource ? std::move(options_.timeSource)
                                      : std::make_unique<ManualTimeSource>()),
      random_(options_.seed),
      routines_(clock_),
      current_(std::make_unique<Scene>(*this, "", -1)),
      survivors_(std::make_unique<Scene>(*this, "survivors", -1)) {
    refuseToStartOnARefusedRegistration();
}

Runtime::~Runtime() {
    teardown();
}

void Runtime::teardown() {
    tearingDown_ = true;
    for (Scene* scene : {current_.get(), survivors_.get()}) {
        for (const auto& root : scene->roots()) {
            destroy(*root);
        }
    }
    processDestruction();
    eachSystem(&System::onTeardown);
    // The reverse of the rank order (a later one may use an earlier one), each taken out of
    // the list before it goes, so that what its destructor looks up is whole.
    while (!systems_.empty()) {
        const SystemSlot leaving = std::move(systems_.back());
        systems_.pop_back();
        foundSystems_.clear();
    }
}

// ---------------------------------------------------------------------------------------
// Systems

void Runtime::addSystem(SystemRank rank, std::unique_ptr<System> system) {
    foundSystems_.clear();
    SystemSlot slot{rank, nextSystemSequence_++, std::move(system)};
    const auto at = std::upper_bound(
        systems_.begin(), systems_.end(), rank,
        [](SystemRank wanted, const SystemSlot& each) { return wanted < each.rank; });
    systems_.insert(at, std::move(slot));
}

void Runtime::eachSystem(void (System::*stage)()) {
    // Walked by key rather than by position: a stage may create a system (an audio source
    // enabled by a press), which lands in its place in the list. It is called here when its
    // key comes after the last one called.
    std::optional<std::pair<SystemRank, std::uint64_t>> last;
    for (;;) {
        System* next = nullptr;
        for (const SystemSlot& slot : systems_) {
            const std::pair key{slot.rank, slot.sequence};
            if (!last || key > *last) {
                next = slot.system.get();
                last = key;
                break;
            }
        }
        if (!next) {
            return;
        }
        (next->*stage)();
    }
}

std::vector<SystemRank> Runtime::systemOrder() const {
    std::vector<SystemRank> ranks;
    for (const SystemSlot& slot : systems_) {
        ranks.push_back(slot.rank);
    }
    return ranks;
}

// ---------------------------------------------------------------------------------------
// Frames

void Runtime::runFrame() {
    inFrame_ = true;
    const int steps = clock_.beginFrame(timeSource_->nextFrameSeconds());
    runStarts();
    eachSystem(&System::onInput);
    for (int step = 0; step < steps; ++step) {
        runStarts();
        clock_.beginPhysicsStep();
        runStage(Component::kPhysicsStage, &Component::onPhysicsStep);
        eachSystem(&System::onPhysicsStep);
        clock_.endPhysicsStep();
        compactFrameList();
    }
    runStarts();
    runStage(Component::kFrameStage, &Component::onFrame);
    compactFrameList();
    routines_.runFramePass();
    runStage(Component::kLateStage, &Component::onLateFrame);
    compactFrameList();
    eachSystem(&System::onLateWork);
    routines_.runEndOfFramePass();
    processDestruction();
    runPendingLoad();
    eachSystem(&System::onDraw);
    inFrame_ = false;
}

void Runtime::runFrames(int count) {
    for (int i = 0; i < count; ++i) {
        runFrame();
    }
}

void Runtime::runFor(double seconds) {
    const double end = clock_.realTime() + seconds - 1e-9;
    while (clock_.realTime() < end) {
        runFrame();
    }
}

std::size_t Runtime::frameComponentCount() const {
    return frameMembers_;
}

// ---------------------------------------------------------------------------------------
// Objects and the life cycle

SceneObject& Runtime::createObject(std::string name, SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : *current_;
    return scene.createObject(std::move(name), parent);
}

SceneObject& Runtime::createBuildingObject(std::string name, SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : *current_;
    const bool wasLoading = scene.loading_;
    scene.loading_ = true;
    SceneObject& object = scene.createObject(std::move(name), parent);
    scene.loading_ = wasLoading;
    return object;
}

void Runtime::finishBuilding(SceneObject& root) {
    noteStructureChange();
    std::function<void(SceneObject&)> clear = [&](SceneObject& object) {
        object.building_ = false;
        for (const auto& child : object.children_) {
            clear(*child);
        }
    };
    clear(root);
    wake(root);
}

void Runtime::wake(SceneObject& root) {
    if (!root.isAlive() || root.building_) {
        return;
    }
    if (root.activeInTree_) {
        for (std::size_t i = 0; i < root.components_.size(); ++i) {
            refresh(*root.components_[i], false);
        }
    }
    for (std::size_t i = 0; i < root.children_.size(); ++i) {
        wake(*root.children_[i]);
    }
}

void Runtime::attachComponent(SceneObject& object, Component& component) {
    noteStructureChange();
    component.object_ = &object;
    component.transform_ = &object.transform();
    component.runtime_ = &object.runtime();
    if (!object.building_ && object.activeInTree_) {
        refresh(component, false);
    }
}

// Brings one component's state in line with its object and its enabled flag, making the
// calls that the change implies.
void Runtime::refresh(Component& component, bool deactivatingObject) {
    SceneObject& object = *component.object_;
    const bool objectLive = object.activeInTree_ && !object.building_ && object.isAlive();
    if (objectLive && !component.created_ && component.isAlive()) {
        component.created_ = true;
        component.onCreated();
    }
    const bool shouldBeLive = object.activeInTree_ && !object.building_ && object.isAlive() &&
                              component.isAlive() && component.enabled_ && component.created_;
    if (shouldBeLive && !component.live_) {
        noteStructureChange();
        component.live_ = true;
        component.onEnabled();
        if (component.live_) {
            if (!component.started_) {
                if (!component.startQueued_) {
                    component.startQueued_ = true;
                    startQueue_.emplace_back(&component);
                }
            } else {
                joinFrameLists(component);
            }
        }
    } else if (!shouldBeLive && component.live_) {
        noteStructureChange();
        component.live_ = false;
        leaveFrameList(component);
        component.onDisabled();
    }
    if (deactivatingObject) {
        routines_.stopAll(component, false);
    }
}

void Runtime::onActivityChanged(SceneObject& object) {
    const bool parentActive = object.parent_ ? object.parent_->activeInTree_ : true;
    const bool active = object.activeFlag_ && parentActive;
    if (active == object.activeInTree_) {
        return;
    }
    noteStructureChange();
    object.activeInTree_ = active;
    if (!object.building_ && object.isAlive()) {
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            refresh(*object.components_[i], !active);
        }
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        onActivityChanged(*object.children_[i]);
    }
}

void Runtime::onEnabledChanged(Component& component) {
    noteStructureChange();
    if (component.object_ && !component.object_->building_) {
        refresh(component, false);
    }
}

void Runtime::runStarts() {
    // Components started here may activate others: keep going until none waits.
    for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
        std::vector<Handle<Component>> queue;
        queue.swap(startQueue_);
        for (const auto& handle : queue) {
            Component* component = handle.get();
            if (!component) {
                continue;
            }
            component->startQueued_ = false;
            if (!component->live_ || component->started_) {
                continue;  // disabled meanwhile: it queues again when enabled
            }
            component->started_ = true;
            component->onFirstActive();
            if (component->live_) {
                joinFrameLists(*component);
            }
        }
    }
}

void Runtime::joinFrameLists(Component& component) {
    if (component.inFrameLists_) {
        return;
    }
    component.inFrameLists_ = true;
    ++frameMembers_;
    for (int stage = 0; stage < Component::kStageCount; ++stage) {
        if (!component.quiet_[stage]) {
            std::vector<Component*>& members = stages_[stage].members;
            component.stageSlots_[stage] = static_cast<int>(members.size());
            members.push_back(&component);
        }
    }
}

void Runtime::leaveFrameList(Component& component) {
    if (!component.inFrameLists_) {
        return;
    }
    component.inFrameLists_ = false;
    --frameMembers_;
    for (int stage = 0; stage < Component::kStageCount; ++stage) {
        leaveStage(component, stage);
    }
}

void Runtime::leaveStage(Component& component, int stage) {
    int& slot = component.stageSlots_[stage];
    if (slot >= 0) {
        stages_[stage].members[static_cast<std::size_t>(slot)] = nullptr;
        slot = -1;
        stages_[stage].holes = true;
    }
}

void Runtime::runStage(int stage, void (Component::*hook)()) {
    // By index and up to the size at the start: a hook may make components join. Nothing is
    // freed before the end of the frame, so a component stays valid after its hook.
    const std::size_t count = stages_[stage].members.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The components lie anywhere in memory: the one a few ahead is asked for, and the
        // one nearer is told it is coming up (see Component::onComingUp).
        if (i + kFetchComponent < count) {
            if (const Component* ahead = stages_[stage].members[i + kFetchComponent]) {
                const char* at = reinterpret_cast<const char*>(ahead);
                for (std::size_t line = 0; line < kFetchComponentLines; ++line) {
                    __builtin_prefetch(at + 64 * line);
                }
            }
        }
        if (i + kTellComponent < count) {
            if (const Component* ahead = stages_[stage].members[i + kTellComponent]) {
                ahead->onComingUp();
            }
        }
        Component* component = stages_[stage].members[i];
        if (component && component->live_ && component->isAlive()) {
            (component->*hook)();
            if (component->quiet_[stage]) {
                leaveStage(*component, stage);
            }
        }
    }
}

void Runtime::compactFrameList() {
    for (int stage = 0; stage < Component::kStageCount; ++stage) {
        StageList& list = stages_[stage];
        if (!list.holes) {
            continue;
        }
        list.holes = false;
        std::size_t kept = 0;
        for (Component* component : list.members) {
            if (component) {
                component->stageSlots_[stage] = static_cast<int>(kept);
                list.members[kept++] = component;
            }
        }
        list.members.resize(kept);
    }
}

// ---------------------------------------------------------------------------------------
// Destruction

void Runtime::destroy(SceneObject& object) {
    if (!object.isAlive()) {
        return;
    }
    markDestroyed(object);
    destroyedObjects_.push_back(&object);
}

void Runtime::destroy(Component& component) {
    if (!component.isAlive()) {
        return;
    }
    noteStructureChange();
    component.markDead();
    component.destroyAsked_ = true;
    destroyedComponents_.push_back(&component);
}

void Runtime::markDestroyed(SceneObject& object) {
    noteStructureChange();
    object.markDead();
    object.destroyAsked_ = true;
    for (const auto& component : object.components_) {
        component->markDead();
    }
    for (const auto& child : object.children_) {
        markDestroyed(*child);
    }
}

void Runtime::runDisableSteps(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (component.live_) {
            noteStructureChange();
            component.live_ = false;
            leaveFrameList(component);
            component.onDisabled();
        }
        routines_.stopAll(component, true);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        runDisableSteps(*object.children_[i]);
    }
}

void Runtime::runDestroySteps(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (component.created_) {
            component.created_ = false;
            component.onDestroyed();
        }
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        runDestroySteps(*object.children_[i]);
    }
}

void Runtime::processDestruction() {
    // Destroy steps may ask for more destruction: repeat until nothing is left.
    for (int round = 0; round < 64; ++round) {
        if (destroyedObjects_.empty() && destroyedComponents_.empty()) {
            break;
        }
        std::vector<Component*> components;
        components.swap(destroyedComponents_);
        std::vector<SceneObject*> objects;
        objects.swap(destroyedObjects_);

        for (Component* component : components) {
            SceneObject& owner = *component->object_;
            if (owner.destroyAsked_) {
                continue;  // goes with its object
            }
            noteStructureChange();
            if (component->live_) {
                component->live_ = false;
                leaveFrameList(*component);
                component->onDisabled();
            }
            routines_.stopAll(*component, true);
            if (component->created_) {
                component->created_ = false;
                component->onDestroyed();
            }
            auto& list = owner.components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const auto& each) { return each.get() == component; }),
                       list.end());
        }

        // Only the topmost of the destroyed trees are freed; their subtrees go with them.
        std::vector<SceneObject*> tops;
        std::unordered_set<const SceneObject*> seen;
        for (SceneObject* object : objects) {
            bool underAnother = false;
            for (SceneObject* up = object->parent_; up; up = up->parent_) {
                if (up->destroyAsked_) {
                    underAnother = true;
                    break;
                }
            }
            if (!underAnother && seen.insert(object).second) {
                tops.push_back(object);
            }
        }
        for (SceneObject* top : tops) {
            runDisableSteps(*top);
        }
        for (SceneObject* top : tops) {
            runDestroySteps(*top);
        }
        freeTrees(tops);
    }
    compactFrameList();
}

void Runtime::freeTrees(const std::vector<SceneObject*>& tops) {
    // Each list that holds a top (its parent's children, or its scene's roots) is swept once,
    // whatever number of tops it holds: a teardown of many objects costs each list once, not
    // once per object. The trees are then freed in the order their destruction was asked.
    const std::unordered_set<const SceneObject*> leaving(tops.begin(), tops.end());
    std::unordered_set<std::vector<std::unique_ptr<SceneObject>>*> lists;
    std::unordered_set<SceneObject*> parents;
    for (SceneObject* top : tops) {
        lists.insert(top->parent_ ? &top->parent_->children_ : &top->scene_->roots_);
        if (top->parent_) {
            parents.insert(top->parent_);
        }
    }
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> taken;
    for (auto* list : lists) {
        auto kept = list->begin();
        for (auto& each : *list) {
            if (leaving.contains(each.get())) {
                taken.emplace(each.get(), std::move(each));
            } else {
                if (&*kept != &each) {
                    *kept = std::move(each);
                }
                ++kept;
            }
        }
        list->erase(kept, list->end());
    }
    for (SceneObject* parent : parents) {
        parent->relinkChildren();
    }
    if (!taken.empty()) {
        noteStructureChange();
    }
    for (SceneObject* top : tops) {
        taken.erase(top);
    }
}

// ---------------------------------------------------------------------------------------
// Scenes

void Runtime::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) {
        root = root->parent_;
    }
    if (&root->scene() == survivors_.get()) {
        return;
    }
    auto owned = root->scene_->takeRoot(*root);
    survivors_->adoptRoot(std::move(owned));
}

bool Runtime::loadScene(std::string_view name) {
    const SceneCatalog::Entry* entry = catalog_.find(name);
    if (!entry) {
        log::error("scene \"{}\" is not in the build", name);
        return false;
    }
    pendingLoad_ = PendingLoad{entry->buildNumber, entry->name};
    return true;
}

bool Runtime::loadScene(int buildNumber) {
    const SceneCatalog::Entry* entry = catalog_.find(buildNumber);
    if (!entry) {
        log::error("scene number {} is not in the build", buildNumber);
        return false;
    }
    pendingLoad_ = PendingLoad{entry->buildNumber, entry->name};
    return true;
}

void Runtime::runPendingLoad() {
    if (!pendingLoad_) {
        return;
    }
    const PendingLoad asked = std::move(*pendingLoad_);
    pendingLoad_.reset();
    const SceneCatalog::Entry* entry = catalog_.find(asked.buildNumber);
    if (!entry || entry->name != asked.name) {
        log::error("scene \"{}\" left the build before it could load; the current scene stays",
                   asked.name);
        return;
    }

    // Build the new scene beside the current one, so that a failure leaves it untouched. The
    // builder is a copy: building may add scenes to the catalog.
    const SceneBuilder build = entry->build;
    auto next = std::make_unique<Scene>(*this, asked.name, asked.buildNumber);
    next->loading_ = true;
    const bool built = build ? build(*next) : true;
    if (!built) {
        log::error("scene \"{}\" could not be loaded; the current scene stays", asked.name);
        return;  // its objects never woke: they are freed without any call
    }
    for (const auto& root : current_->roots()) {
        destroy(*root);
    }
    processDestruction();
    current_ = std::move(next);
    current_->loading_ = false;
    // A component may move its root to the survivors as it is created (the hub does):
    // walk a copy of the roots so that no root after it is passed over.
    std::vector<SceneObject*> roots;
    for (const auto& root : current_->roots_) {
        roots.push_back(root.get());
    }
    for (SceneObject* root : roots) {
        finishBuilding(*root);
    }
    processDestruction();
}

}  // namespace engine
