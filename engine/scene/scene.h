// Scenes: the roots of a tree of objects, and the list of scenes a build knows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class SceneObject;

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildNumber);
    ~Scene();
    // A scene outside the runtime's lists that stays loading for its whole life: its objects
    // never make a life-cycle call. The content loader builds a file into one to check it.
    static std::unique_ptr<Scene> detached(Runtime& runtime, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildNumber() const { return buildNumber_; }
    Runtime& runtime() const { return *runtime_; }

    // A new object, a root of this scene or a child of `parent`. While the scene is being
    // loaded its objects wait for the end of the load before any life-cycle call.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // A root by name, or an object by a path of names from a root ("Level/Hero").
    SceneObject* find(std::string_view path) const;
    bool loading() const { return loading_; }

private:
    friend class Runtime;
    friend class SceneObject;

    std::unique_ptr<SceneObject> takeRoot(SceneObject& root);
    void adoptRoot(std::unique_ptr<SceneObject> root);

    Runtime* runtime_;
    std::string name_;
    int buildNumber_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool loading_ = false;
};

// Builds the contents of a scene into `scene`; false (with the error logged) when it cannot.
using SceneBuilder = std::function<bool(Scene& scene)>;

// The scenes of the build, by name and by build number.
class SceneCatalog {
public:
    struct Entry {
        std::string name;
        int buildNumber;
        SceneBuilder build;
    };
    // Adds a scene; its build number is its position in the list.
    void add(std::string name, SceneBuilder build);
    void clear() { entries_.clear(); }
    const Entry* find(std::string_view name) const;
    const Entry* find(int buildNumber) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
