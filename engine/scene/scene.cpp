/*
 * Holds the trees of a scene and the numbered list of scenes a build knows. A scene owns its roots
 * and each deeper object is owned by its parent, so handing over one root moves its whole tree.
 * Making, taking or adopting an object notes a structure change with the runtime, because systems
 * keep pointers into the trees while that count holds.
 */
#include "engine/scene/scene.h"

#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace engine {

Scene::Scene(Runtime& runtime, std::string name, int buildNumber)
    : runtime_(&runtime), name_(std::move(name)), buildNumber_(buildNumber) {}

Scene::~Scene() {
    // Each object freed here notes its going with the runtime, so the runtime must outlive the
    // scene.
    roots_.clear();
}

std::unique_ptr<Scene> Scene::detached(Runtime& runtime, std::string name) {
    auto scene = std::make_unique<Scene>(runtime, std::move(name), -1);
    scene->loading_ = true;
    return scene;
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    runtime_->noteStructureChange();
    auto object = std::make_unique<SceneObject>(*runtime_, *this, std::move(name));
    SceneObject& created = *object;
    created.building_ = loading_ || (parent && parent->building_);
    if (parent) {
        // The parent's scene wins over this one, which keeps a whole tree in a single scene.
        created.scene_ = parent->scene_;
        created.parent_ = parent;
        created.transform_.parent_ = &parent->transform_;
        created.activeInTree_ = parent->activeInTree_;
        parent->appendChild(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    return created;
}

// "Level/Hero" takes the first live root named "Level" and asks it for "Hero"; a second root named
// "Level" is not tried when that fails.
SceneObject* Scene::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->isAlive() && root->name() == first) {
            return slash == std::string_view::npos ? root.get()
                                                   : root->find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

std::unique_ptr<SceneObject> Scene::takeRoot(SceneObject& root) {
    const auto it = std::find_if(roots_.begin(), roots_.end(),
                                 [&](const auto& each) { return each.get() == &root; });
    if (it == roots_.end()) {
        return nullptr;
    }
    runtime_->noteStructureChange();
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::adoptRoot(std::unique_ptr<SceneObject> root) {
    std::function<void(SceneObject&)> moveScene = [&](SceneObject& object) {
        object.scene_ = this;
        for (const auto& child : object.children()) {
            moveScene(*child);
        }
    };
    runtime_->noteStructureChange();
    moveScene(*root);
    root->parent_ = nullptr;
    root->transform_.parent_ = nullptr;
    // A link left from an old child list would lead from this root to its former siblings.
    root->transform_.nextSibling_ = nullptr;
    root->transform_.markMoved();
    roots_.push_back(std::move(root));
}

void SceneCatalog::add(std::string name, SceneBuilder build) {
    const int index = static_cast<int>(entries_.size());
    entries_.push_back({std::move(name), index, std::move(build)});
}

const SceneCatalog::Entry* SceneCatalog::find(std::string_view name) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

// Entries are only appended or all cleared, so a build number is also an index.
const SceneCatalog::Entry* SceneCatalog::find(int buildNumber) const {
    if (buildNumber < 0 || buildNumber >= static_cast<int>(entries_.size())) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(buildNumber)];
}

}  // namespace engine
