/*
 * Keeps an object's place in the tree, its components and the messages sent up through its
 * parents. The tree is held twice: owning child lists on the objects, and plain parent,
 * first-child and next-sibling links between their transforms, which must change together. Moves
 * and activity changes end in the runtime, which runs the life-cycle steps they cause.
 */
#include "engine/scene/scene_object.h"

#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_registry.h"

#include <algorithm>

namespace engine {

SceneObject::SceneObject(Runtime& runtime, Scene& scene, std::string name)
    : runtime_(&runtime), scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    runtime_->noteStructureChange();
    // Children first, then our components: a component's destructor may still look at
    // its object, never at freed children.
    children_.clear();
    components_.clear();
}

void SceneObject::setActive(bool active) {
    if (activeFlag_ == active) {
        return;
    }
    activeFlag_ = active;
    runtime_->onActivityChanged(*this);
}

// Each turn goes one level down, to the first live child with the next name; an empty path gives
// the object itself.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& childObject : at->children_) {
            if (childObject->isAlive() && childObject->name_ == part) {
                next = childObject.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* up = parent_; up; up = up->parent_) {
        if (up == &ancestor) {
            return true;
        }
    }
    return false;
}

// Destroyed siblings not yet freed still count, so the index is a place in the owning list.
std::size_t SceneObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return i;
        }
    }
    return 0;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) {
        return;
    }
    // Such a move would close a loop in the parent chain, and walks up it would never end.
    if (newParent == this || (newParent && newParent->isDescendantOf(*this))) {
        log::error("cannot move \"{}\" under its own descendant \"{}\"", path(), newParent->path());
        return;
    }
    // The world pose has to be read before the parent links change, since it is restored from
    // these values under the new parent.
    const glm::vec3 worldPosition = transform_.position();
    const glm::quat worldRotation = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();

    runtime_->noteStructureChange();
    // Holds the object between the two lists; erasing its old place would otherwise free it in the
    // middle of the move.
    std::unique_ptr<SceneObject> owned;
    if (parent_) {
        auto& siblings = parent_->children_;
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [&](const auto& each) { return each.get() == this; });
        owned = std::move(*it);
        siblings.erase(it);
        parent_->relinkChildren();
    } else {
        // This needs the old scene, so the scene pointers of the tree are changed only afterwards.
        owned = scene_->takeRoot(*this);
    }
    parent_ = newParent;
    transform_.parent_ = newParent ? &newParent->transform_ : nullptr;
    transform_.markMoved();
    if (newParent) {
        Scene* targetScene = newParent->scene_;
        std::function<void(SceneObject&)> moveScene = [&](SceneObject& object) {
            object.scene_ = targetScene;
            for (const auto& childObject : object.children_) {
                moveScene(*childObject);
            }
        };
        moveScene(*this);
        newParent->appendChild(std::move(owned));
    } else {
        scene_->adoptRoot(std::move(owned));
    }
    if (keepWorldPose) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
        // Dividing by the parent's scale gives the local one: world 6 under parent -2 is 6 / 2 *
        // -1 = -3. The floor of 1e-6 avoids division by zero, and the small offset gives a zero
        // scale the sign 1 instead of 0.
        const glm::vec3 parentScale = newParent ? newParent->transform_.lossyScale() : glm::vec3(1);
        transform_.setLocalScale(worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) *
                                 glm::sign(parentScale + glm::vec3(1e-12f)));
    }
    // The new parent may be active where the old one was not, or the reverse, so the runtime looks
    // at the activity again once the tree is in place.
    runtime_->onActivityChanged(*this);
}

void SceneObject::appendChild(std::unique_ptr<SceneObject> child) {
    Transform& added = child->transform_;
    added.nextSibling_ = nullptr;
    if (children_.empty()) {
        transform_.firstChild_ = &added;
    } else {
        // The last child must be linked before the push, while back() is still the old last one.
        children_.back()->transform_.nextSibling_ = &added;
    }
    children_.push_back(std::move(child));
}

// Rebuilds the transform links from the owning list. With B gone from A, B, C, the first-child
// link gets A, A's sibling link gets C and C's gets null; an empty list leaves the first-child
// link null.
void SceneObject::relinkChildren() {
    Transform** link = &transform_.firstChild_;
    for (const auto& child : children_) {
        *link = &child->transform_;
        link = &child->transform_.nextSibling_;
    }
    *link = nullptr;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    components_.push_back(std::move(component));
    runtime_->attachComponent(*this, added);
    return added;
}

int SceneObject::sendUpwards(std::string_view operation) {
    return sendUpwards(operation, OperationArgument{});
}

int SceneObject::sendUpwards(std::string_view operation, const OperationArgument& argument) {
    int received = 0;
    // Hold handles: a receiver may destroy what we walk through.
    std::vector<Handle<SceneObject>> chain;
    for (SceneObject* at = this; at; at = at->parent_) {
        chain.emplace_back(at);
    }
    for (const auto& link : chain) {
        SceneObject* at = link.get();
        // Checked again at each step, because a receiver further down may have destroyed or
        // deactivated this object.
        if (!at || !at->activeInTree_) {
            continue;
        }
        // The list is copied so that a receiver may add or remove components during the walk; one
        // added to this object meanwhile does not get the message.
        std::vector<Handle<Component>> receivers;
        for (const auto& component : at->components_) {
            receivers.emplace_back(component.get());
        }
        for (const auto& receiver : receivers) {
            Component* component = receiver.get();
            if (!component) {
                continue;
            }
            const TypeInfo* info = component->typeInfo();
            const Operation* found = info ? info->findOperation(operation) : nullptr;
            // Only a call that reports success counts, so 0 tells the sender that nothing took the
            // message.
            if (found && found->call(static_cast<void*>(component), argument)) {
                ++received;
            }
        }
    }
    return received;
}

void SceneObject::destroy() {
    runtime_->destroy(*this);
}

}  // namespace engine
