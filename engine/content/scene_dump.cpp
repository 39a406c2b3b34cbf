/*
 * Writes live objects as JSON by walking the object tree and passing each value through the codecs
 * that content fields use. Both entry points make a context around the runtime's asset cache, and
 * the recursive dump hands that context to every codec so references and assets come out as paths.
 */
#include "engine/content/scene_dump.h"

#include "engine/content/asset_cache.h"
#include "engine/scene/runtime.h"
#include "engine/scene/type_registry.h"

namespace engine {
namespace {

// Answers what a codec cannot know from a value alone: how to name the object or asset it points
// at.
class DumpContext : public FieldWriteContext {
public:
    explicit DumpContext(const AssetCache* cache) : cache_(cache) {}
    std::string referenceTo(const SceneObject& object) override { return object.path(); }
    std::string assetPath(const void* asset) override {
        return cache_ ? cache_->pathOf(asset) : std::string();
    }

private:
    // Borrowed from the runtime; when null, assets are written as an empty path.
    const AssetCache* cache_;
};

Json dump(const SceneObject& object, FieldWriteContext& context) {
    Json out = Json::object();
    out["name"] = object.name();
    out["active"] = object.activeFlag();
    const Transform& transform = object.transform();
    out["position"] = codecFor<glm::vec3>().write(&transform.localPosition(), context);
    out["rotation"] = codecFor<glm::quat>().write(&transform.localRotation(), context);
    out["scale"] = codecFor<glm::vec3>().write(&transform.localScale(), context);
    Json components = Json::array();
    for (const auto& component : object.components()) {
        // A component can still be listed after it stopped being alive, so it is skipped here, as
        // children are below.
        if (!component->isAlive()) {
            continue;
        }
        Json entry = Json::object();
        const TypeInfo* type = component->typeInfo();
        // typeid on a reference to a polymorphic object gives its real type, so an unregistered
        // component is still listed under its own type name, though without fields.
        const Component& held = *component;
        entry["type"] = type ? type->name : detail::describeType(typeid(held));
        entry["enabled"] = component->enabled();
        if (type) {
            entry["fields"] = writeFields(*type, static_cast<void*>(component.get()), context);
        }
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    Json children = Json::array();
    for (const auto& child : object.children()) {
        if (child->isAlive()) {
            children.push_back(dump(*child, context));
        }
    }
    out["children"] = std::move(children);
    return out;
}

}  // namespace

Json dumpObject(const SceneObject& object) {
    DumpContext context(object.runtime().findSystem<AssetCache>());
    return dump(object, context);
}

Json dumpScenes(Runtime& runtime) {
    DumpContext context(runtime.findSystem<AssetCache>());
    Json scenes = Json::array();
    // Both scenes are written even when they hold no objects, the current one first.
    for (const Scene* scene : {&runtime.currentScene(), &runtime.survivorScene()}) {
        Json entry = Json::object();
        entry["name"] = scene->name();
        entry["buildNumber"] = scene->buildNumber();
        Json objects = Json::array();
        for (const auto& root : scene->roots()) {
            if (root->isAlive()) {
                objects.push_back(dump(*root, context));
            }
        }
        entry["objects"] = std::move(objects);
        scenes.push_back(std::move(entry));
    }
    Json out = Json::object();
    out["scenes"] = std::move(scenes);
    return out;
}

}  // namespace engine
