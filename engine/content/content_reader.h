// The read context of content files: where in the file a value sits, what is wrong with it,
// references waiting for the whole file, assets through the cache.
//
// Used by the scene and template loader and by record files. It keeps the JSON path as a
// stack of parts and only formats it when a fault is reported, so reading a field costs a
// push and a pop.
#pragma once

#include "engine/content/content_fault.h"
#include "engine/content/content_json.h"
#include "engine/content/field_codec.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AssetCache;
struct TypeInfo;

class ContentReader : public FieldReadContext {
public:
    // `cache` may be none where assets cannot be named (it is a fault then).
    ContentReader(std::string file, ContentFaults& faults, AssetCache* cache);

    void error(std::string message) override;
    void push(std::string_view member) override;
    void push(std::size_t index) override;
    void pop() override;
    void resolveLater(const Json& reference, std::function<bool(SceneObject&)> assign,
                      std::string expected) override;
    std::shared_ptr<const void> loadAsset(std::string_view path, std::type_index type) override;

    // What is being read, added to each fault's message: the object (and component) of a
    // scene or template, so a designer need not count array elements.
    void setObject(const SceneObject* object, const TypeInfo* component = nullptr);
    void setObjectPath(std::string path) {
        objectPath_ = std::move(path);
        object_ = nullptr;
        component_ = nullptr;
    }
    // Record files hold no objects: references in them are faults.
    void forbidReferences() { referencesAllowed_ = false; }

    const std::string& file() const { return file_; }
    std::string currentPath() const;
    // "(Gun on \"Level/Hero\")", or "" when nothing is set.
    std::string where() const;
    int errorCount() const { return errors_; }
    ContentFaults& faults() { return *faults_; }
    AssetCache* cache() const { return cache_; }

    // One step of a JSON path: a member name, or an element index.
    struct Part {
        std::string member;
        std::size_t index = 0;
        bool isIndex = false;
    };
    static std::string format(const std::vector<Part>& parts);

    struct Reference {
        std::string text;
        std::vector<Part> path;  // where the reference was written (formatted on a fault)
        const SceneObject* object = nullptr;  // what held it, for the message
        const TypeInfo* component = nullptr;
        std::function<bool(SceneObject&)> assign;
        std::string expected;
    };
    // "(Gun on \"Level/Hero\")" for a reference's fault.
    static std::string whereOf(const Reference& reference);
    std::vector<Reference>& references() { return references_; }

private:
    std::string file_;
    ContentFaults* faults_;
    AssetCache* cache_;
    std::vector<Part> parts_;
    std::vector<Reference> references_;
    const SceneObject* object_ = nullptr;
    const TypeInfo* component_ = nullptr;
    std::string objectPath_;
    bool referencesAllowed_ = true;
    int errors_ = 0;
};

// "\"x\" is not ... (did you mean \"y\"?)": the closest of `names` to `name`, or "".
std::string closestName(std::string_view name, const std::vector<std::string>& names);

}  // namespace engine
