// Scene objects: named nodes of a scene tree that carry a transform and components.
//
// An object owns its children and its components. Its own active flag and those of its
// parents give its activity in the hierarchy; only objects active in the tree run their
// components. Structural changes (new components, re-parenting, activation) take effect at
// once; destruction is deferred to the end of the frame (see Runtime::destroy).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/dense_pool.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Runtime;
class Scene;
struct OperationArgument;

class SceneObject : public Trackable, public DensePooled<SceneObject> {
public:
    SceneObject(Runtime& runtime, Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Runtime& runtime() const { return *runtime_; }
    Scene& scene() const { return *scene_; }

    bool activeFlag() const { return activeFlag_; }
    bool isActiveInTree() const { return activeInTree_; }
    // Activating runs onCreated/onEnabled of the components that become active, in
    // hierarchy order; deactivating runs onDisabled and ends their routines.
    void setActive(bool active);

    // ---- hierarchy ----
    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t index) const { return *children_[index]; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // A descendant by a path of names separated by '/', e.g. "Gun/Muzzle".
    SceneObject* find(std::string_view path) const;
    // Moves this object under `newParent` (nullptr: a root of its scene). With
    // `keepWorldPose` the world position, rotation and scale stay as they were.
    void setParent(SceneObject* newParent, bool keepWorldPose = true);
    bool isDescendantOf(const SceneObject& ancestor) const;
    // Position among its siblings.
    std::size_t siblingIndex() const;
    // Full path from the scene root, e.g. "Level/Hero/Gun".
    std::string path() const;

    // ---- components ----
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        attach(std::move(component));
        return added;
    }
    // Adds an already made component (the content loader uses this with registered types).
    Component& addComponent(std::unique_ptr<Component> component) {
        return attach(std::move(component));
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first component of type T on this object (enabled or not), or nullptr.
    template <class T>
    T* component() const {
        for (const auto& component : components_) {
            if (!component->isAlive()) {
                continue;
            }
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> components() const {
        std::vector<T*> found;
        collect<T>(found, false, true);
        return found;
    }
    // This object and its descendants, depth first in hierarchy order; only objects active
    // in the hierarchy unless `includeInactive`.
    template <class T>
    T* componentInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collect<T>(found, includeInactive, false, true);
        return found.empty() ? nullptr : found.front();
    }
    template <class T>
    std::vector<T*> componentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collect<T>(found, includeInactive, false);
        return found;
    }
    // This object, then its parents up to the root.
    template <class T>
    T* componentInParent() const {
        for (const SceneObject* at = this; at; at = at->parent_) {
            if (T* found = at->component<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // Calls the operation `operation` on every component of this object and then of each
    // parent, up to the root, whose type declares it. Objects that are not active in the
    // hierarchy are passed over. Answers how many components received it.
    int sendUpwards(std::string_view operation, const OperationArgument& argument);
    int sendUpwards(std::string_view operation);

    // Asks the destruction of this object and everything below it.
    void destroy();
    bool destroyAsked() const { return destroyAsked_; }

private:
    friend class Runtime;
    friend class Scene;

    Component& attach(std::unique_ptr<Component> component);
    // Every change of `children_` goes through these two, which keep the transforms' links
    // to their first child and next sibling in the children's order.
    void appendChild(std::unique_ptr<SceneObject> child);
    void relinkChildren();

    template <class T>
    void collect(std::vector<T*>& found, bool includeInactive, bool selfOnly,
                 bool firstOnly = false) const {
        if (!includeInactive && !activeInTree_) {
            return;
        }
        for (const auto& component : components_) {
            if (!component->isAlive()) {
                continue;
            }
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                found.push_back(typed);
                if (firstOnly) {
                    return;
                }
            }
        }
        if (selfOnly) {
            return;
        }
        for (const auto& childObject : children_) {
            if (!childObject->isAlive()) {
                continue;
            }
            childObject->collect<T>(found, includeInactive, false, firstOnly);
            if (firstOnly && !found.empty()) {
                return;
            }
        }
    }

    Runtime* runtime_;
    Scene* scene_;
    std::string name_;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeFlag_ = true;
    bool activeInTree_ = true;
    // Set while a scene or template is being built: life-cycle calls wait for the end.
    bool building_ = false;
    bool destroyAsked_ = false;
};

}  // namespace engine
