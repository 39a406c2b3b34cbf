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
//
// Templates placed in a file (PlacedTemplate) are copied when the file's objects start, and
// may place templates in turn, so a few small files could multiply into millions of objects
// or nest them past any stack. Each load is measured before anything of it starts: what
// one copy of a template makes is known when the template loads (the templates it places
// loaded before it), so a file's build adds up its placements and refuses a file that
// would make more than kMaxObjectsPerLoad objects or nest them more than kMaxDepth deep,
// naming the chain of templates that most of it comes through.
#pragma once

#include "engine/content/content_fault.h"
#include "engine/log/result.h"
#include "engine/scene/scene_object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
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

    // One load of a file (a scene, or one copy of a template) makes at most this many
    // objects, counting those of the templates placed in it.
    static constexpr std::size_t kMaxObjectsPerLoad = 100000;
    // Objects nest at most this many levels deep in one load, counting the objects of the
    // templates placed in it: building and destroying an object recurse once a level.
    static constexpr int kMaxDepth = 100;

    // What one load of a file makes: its objects with those of the templates placed in it,
    // and how deep they nest (a root alone is 1 deep).
    struct Extent {
        std::size_t objects = 0;
        int depth = 0;
    };

    // Parses the text of a file named `path` (relative to content/); none, with the faults,
    // when its structure is wrong.
    static std::shared_ptr<const Template> parse(std::string_view text, std::string path,
                                                 ContentFaults& faults);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;
    // Parses a file as the asset cache loads it: a template file is also checked (built
    // once) and measured. None, with the faults, when it has any.
    static std::shared_ptr<const Template> load(std::string_view text, std::string path,
                                                Runtime& runtime, ContentFaults& faults);

    const std::string& path() const { return path_; }
    // A scene file ("objects") rather than a template ("object").
    bool isScene() const { return scene_; }
    const std::vector<ObjectEntry>& objects() const { return objects_; }
    // The objects written in this file.
    std::size_t objectCount() const { return count_; }
    // What one copy of a template loaded by `load` makes; for any other file, its own
    // objects (a scene's placements are measured by check() and each build).
    const Extent& extent() const { return extent_; }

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
    // with the faults, when any field or reference is wrong or the load would make too
    // much (checked before any object starts).
    bool buildInto(Scene& scene, ContentFaults& faults) const;
    // Builds the file into a scene of its own that never runs, to find all its faults;
    // answers what one load of it makes, or none when it has faults.
    std::optional<Extent> check(Runtime& runtime, ContentFaults& faults) const;

private:
    Template();
    // A template placed by a component of the file being built.
    struct Placement {
        std::shared_ptr<const Template> file;
        std::string path;  // the JSON path of the placing component
        int depth = 0;     // of the object that places it; the copy's root goes below it
    };
    // The objects made so far by one build, by their index in the file, and the
    // templates they place.
    struct Building {
        explicit Building(std::size_t count) : objects(count, nullptr) {}
        std::vector<SceneObject*> objects;
        std::vector<Placement> placements;
    };
    // An extent with the chains of templates most of it comes through, each written
    // from the first placed template on (" -> 10 x a.json -> 4 x b.json").
    struct Measure {
        Extent extent;
        std::string objectsChain;
        std::string objectsPath = "$";  // where the heaviest placement is written
        std::string depthChain;
        std::string depthPath = "$";  // where the deepest placement is written
    };

    static std::shared_ptr<Template> parseFile(std::string_view text, std::string path,
                                               ContentFaults& faults);
    std::optional<Measure> build(Runtime& runtime, Scene* scene, SceneObject* parent,
                                 ContentFaults& faults, std::vector<SceneObject*>& roots) const;
    std::optional<Measure> checkBuild(Runtime& runtime, ContentFaults& faults) const;
    void buildObject(const ObjectEntry& entry, SceneObject& object, int depth,
                     ContentReader& reader, Building& building) const;
    bool resolveReferences(ContentReader& reader, const Building& building,
                           ContentFaults& faults) const;
    // What a build of this file makes with the templates it places.
    Measure measure(const std::vector<Placement>& placements) const;
    // False, with the faults, when that is more than one load may make.
    bool withinLimits(const Measure& measured, ContentFaults& faults) const;
    // The object a reference names ("#id" or a path of names): its index, or why none.
    Result<std::size_t> resolve(const std::string& reference) const;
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
    int depth_ = 0;  // of the deepest object written in the file
    Extent extent_;
    // For a template loaded by `load`: the chains behind its extent, for the messages of
    // the files that place it.
    std::string objectsChain_;
    std::string depthChain_;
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
