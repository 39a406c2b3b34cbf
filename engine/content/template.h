// Scene and template files, parsed, and the copies built from them.
//
// A content file is a tree of named objects, each with an active flag, a transform and
// components with their configured fields (docs/content-format.md). A scene file has a list
// of root objects ("objects"); a template file has one root ("object"). Parsing checks the
// structure (keys, names, ids, component types); building reads every field into fresh
// components, then resolves the references of the file against the objects just built, so
// the references of a copy point into that copy.
//
// Nothing half-loads: a build that finds a fault leaves objects that never made a life-cycle
// call and are thrown away (a scene load keeps the current scene; a failed copy reads as
// none at once). A template is built once, into a scene of its own that never runs, when the
// cache loads it, so its faults are reported when the file that names it loads, not when a
// copy is first wanted.
#pragma once

#include "engine/content/content_fault.h"
#include "engine/scene/scene_object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Runtime;
class Scene;
class FieldCodec;
class ContentReader;

class Template {
public:
    // The parsed objects of the file, with their components' fields as JSON (defined in
    // template_entries.h, which the content layer includes; users of templates need not).
    struct ComponentEntry;
    struct ObjectEntry;

    // Parses the text of a file named `path` (relative to content/); none, with the faults,
    // when its structure is wrong.
    static std::shared_ptr<const Template> parse(std::string_view text, std::string path,
                                                 ContentFaults& faults);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& path() const { return path_; }
    // A scene file ("objects") rather than a template ("object").
    bool isScene() const { return scene_; }
    const std::vector<ObjectEntry>& objects() const { return objects_; }
    std::size_t objectCount() const { return count_; }

    // ---- copies of a template ----
    // A copy under `parent` (none: a root of the current scene) with the template's own
    // local pose. Its components are created and enabled at once (when it lands in a scene
    // that is not loading), and start at the next frame. None, with the faults logged, when
    // it cannot be built.
    SceneObject* makeCopy(Runtime& runtime, SceneObject* parent = nullptr) const;
    // The same with the root placed at a world position and rotation.
    SceneObject* makeCopy(Runtime& runtime, SceneObject* parent, const glm::vec3& position,
                          const glm::quat& rotation) const;
    // The typed forms answer the component T of the copy's root; when the root has none
    // the copy is thrown away and the answer is none.
    template <class T>
    T* makeCopy(Runtime& runtime, SceneObject* parent = nullptr) const {
        return rootComponent<T>(makeCopy(runtime, parent));
    }
    template <class T>
    T* makeCopy(Runtime& runtime, SceneObject* parent, const glm::vec3& position,
                const glm::quat& rotation) const {
        return rootComponent<T>(makeCopy(runtime, parent, position, rotation));
    }

    // Whether the root object carries a component of `type` (or of a type derived from
    // it); `isA` answers for a component made to test it when the registry cannot tell.
    bool rootCarries(std::type_index type, const std::function<bool(const Component&)>& isA) const;

    // ---- scenes ----
    // Builds every object of the file as roots of `scene` (a scene being loaded); false,
    // with the faults, when any field or reference is wrong.
    bool buildInto(Scene& scene, ContentFaults& faults) const;
    // Builds the file into a scene of its own that never runs, to find all its faults.
    bool check(Runtime& runtime, ContentFaults& faults) const;

private:
    Template();
    bool build(Runtime& runtime, Scene* scene, SceneObject* parent, ContentFaults& faults,
               std::vector<SceneObject*>& roots) const;
    void buildObject(const ObjectEntry& entry, SceneObject& object, ContentReader& reader,
                     std::vector<SceneObject*>& built) const;
    // The object a reference names ("#id" or a path of names): its index, or -1 with why.
    long resolve(const std::string& reference, std::string& why) const;
    SceneObject* copy(Runtime& runtime, SceneObject* parent, const glm::vec3* position,
                      const glm::quat* rotation) const;
    void discard(Runtime& runtime, SceneObject& root) const;

    template <class T>
    T* rootComponent(SceneObject* root) const {
        if (!root) {
            return nullptr;
        }
        if (T* found = root->component<T>()) {
            return found;
        }
        refuseRoot(*root, typeid(T));
        return nullptr;
    }
    // Logs that the copy's root has no `wanted` and throws the copy away.
    void refuseRoot(SceneObject& root, std::type_index wanted) const;

    friend class TemplateParser;
    std::string path_;
    bool scene_ = false;
    std::vector<ObjectEntry> objects_;
    std::map<std::string, std::size_t, std::less<>> ids_;
    std::size_t count_ = 0;
};

namespace detail {
// The codec of a TemplateOf<T> field (template.cpp): a template path whose file's root must
// carry a `root` (`isA` tells for a component the registry cannot place), read into and
// written from the shared pointer that `file` finds in the field.
using TemplateFileOf = std::shared_ptr<const Template>& (*)(void* field);
const FieldCodec& templateOfCodec(std::type_index root, bool (*isA)(const Component&),
                                  TemplateFileOf file);
}  // namespace detail

// A template whose copies are of a known kind, "a template of a PlayerBullet": the root of
// the file must carry a T, which is checked when the file that names it loads.
template <class T>
class TemplateOf {
public:
    TemplateOf() = default;

    const std::shared_ptr<const Template>& file() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }

    // A copy's T (see Template::makeCopy); none when no template is set.
    T* makeCopy(Runtime& runtime, SceneObject* parent = nullptr) const {
        return file_ ? file_->template makeCopy<T>(runtime, parent) : nullptr;
    }
    T* makeCopy(Runtime& runtime, SceneObject* parent, const glm::vec3& position,
                const glm::quat& rotation) const {
        return file_ ? file_->template makeCopy<T>(runtime, parent, position, rotation) : nullptr;
    }

    // How content reads and writes a field of this type (see codecFor).
    static const FieldCodec& contentCodec() {
        static const FieldCodec& codec = detail::templateOfCodec(
            typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [](void* field) -> std::shared_ptr<const Template>& {
                return static_cast<TemplateOf*>(field)->file_;
            });
        return codec;
    }

private:
    std::shared_ptr<const Template> file_;
};

}  // namespace engine
