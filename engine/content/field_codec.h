// Reading and writing configured fields from and to JSON.
//
// A codec knows one C++ type: how to read it from a JSON value (reporting what is wrong
// through the read context, which knows the file and the JSON path) and how to write it
// back (for the inspector dump and round trips). `codecFor<T>()` (codec_for.h) answers the
// codec of T: the basic types, enumerations, arrays, references, assets and registered records.
//
// Content JSON keeps the order of object members as written (`engine::Json`), so faults are
// reported in file order and written fields come out in declaration order.
#pragma once

#include "engine/content/codec_for.h"
#include "engine/content/content_json.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class SceneObject;

// What a codec may ask of the loader while it reads a value.
class FieldReadContext {
public:
    virtual ~FieldReadContext() = default;
    // Reports a fault at the current JSON path.
    virtual void error(std::string message) = 0;
    // Moves into a member or an element of the current value, for error paths.
    virtual void push(std::string_view member) = 0;
    virtual void push(std::size_t index) = 0;
    virtual void pop() = 0;
    // A reference to an object of the same file: `assign` is called with the object once the
    // whole file is built, and answers false (with `expected` named in the error) when the
    // object does not carry what the field needs.
    virtual void resolveLater(const Json& reference, std::function<bool(SceneObject&)> assign,
                              std::string expected) = 0;
    // An asset by path relative to content/, loaded once and cached; none (with the fault
    // reported) when it is missing or of another type.
    virtual std::shared_ptr<const void> loadAsset(std::string_view path, std::type_index type) = 0;
};

// What a codec may ask while it writes a value.
class FieldWriteContext {
public:
    virtual ~FieldWriteContext() = default;
    // How a reference to this object is written (a path inside the file).
    virtual std::string referenceTo(const SceneObject& object) = 0;
    // How an asset is written (its path relative to content/), or "" when unknown.
    virtual std::string assetPath(const void* asset) = 0;
};

class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    // A short name of the type for messages: "float", "vec3", "array of int", ...
    virtual std::string typeName() const = 0;
    // Reads `value` into `target`; on a fault reports it and answers false.
    virtual bool read(const Json& value, void* target, FieldReadContext& context) const = 0;
    virtual Json write(const void* source, FieldWriteContext& context) const = 0;
};

struct TypeInfo;
// Reads a JSON object of fields into an instance of a registered type (unknown fields are
// faults; absent ones keep their values), then runs the type's validation rule.
bool readFields(const TypeInfo& type, void* instance, const Json& object,
                FieldReadContext& context);
// Every registered field of an instance, as a JSON object in declaration order.
Json writeFields(const TypeInfo& type, void* instance, FieldWriteContext& context);

}  // namespace engine
