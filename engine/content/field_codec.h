// Reading and writing configured fields from and to JSON.
//
// A codec knows one C++ type: how to read it from a JSON value (reporting what is wrong
// through the read context, which knows the file and the JSON path) and how to write it
// back (for the inspector dump and round trips). `codecFor<T>()` answers the codec of T:
// the basic types, enumerations, arrays, references, assets and registered records.
//
// Content JSON keeps the order of object members as written (`engine::Json`), so faults are
// reported in file order and written fields come out in declaration order.
#pragma once

#include "engine/content/content_json.h"
#include "engine/scene/color.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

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

// ---- the codec of a C++ type ----

template <class T>
const FieldCodec& codecFor();

template <>
const FieldCodec& codecFor<bool>();
template <>
const FieldCodec& codecFor<std::int32_t>();
template <>
const FieldCodec& codecFor<std::uint32_t>();
template <>
const FieldCodec& codecFor<float>();
template <>
const FieldCodec& codecFor<std::string>();
template <>
const FieldCodec& codecFor<glm::vec2>();
template <>
const FieldCodec& codecFor<glm::vec3>();
template <>
const FieldCodec& codecFor<glm::vec4>();
template <>
const FieldCodec& codecFor<glm::quat>();
template <>
const FieldCodec& codecFor<Color>();

// What the numbers of a field must be beyond numbers. Content floats may be written
// "Infinity"; where an infinity (or a zero) would break what reads the value, the field's
// registration names a rule, and a value that breaks it is a fault of the file. (A value
// that a type's validation rule brings into range, a negative size made positive, is not.)
enum class NumberRule {
    Finite,   // no infinities: a position, a size, an offset
    NotZero,  // finite and not zero: a scale, which must be undone to find a local point
};

// The codec of T (float, or a 2D, 3D or 4D vector) that also holds each number to `rule`.
template <class T>
const FieldCodec& codecFor(NumberRule rule);

// Names of the values of an enumeration, for reading by name and writing names.
void registerEnumNames(std::type_index type, std::string typeName,
                       std::vector<std::pair<std::string, int>> names);
template <class E>
void registerEnum(std::string typeName, std::initializer_list<std::pair<const char*, E>> names) {
    std::vector<std::pair<std::string, int>> list;
    for (const auto& [name, value] : names) {
        list.emplace_back(name, static_cast<int>(value));
    }
    registerEnumNames(typeid(E), std::move(typeName), std::move(list));
}

namespace detail {

// Enumerations: by name or by number, written by name.
class EnumCodecBase : public FieldCodec {
public:
    explicit EnumCodecBase(std::type_index type) : type_(type) {}
    std::string typeName() const override;
    bool readInt(const Json& value, int& out, FieldReadContext& context) const;
    Json writeInt(int value) const;

private:
    std::type_index type_;
};

template <class E>
class EnumCodec : public EnumCodecBase {
public:
    EnumCodec() : EnumCodecBase(typeid(E)) {}
    bool read(const Json& value, void* target, FieldReadContext& context) const override {
        int raw = 0;
        if (!readInt(value, raw, context)) {
            return false;
        }
        *static_cast<E*>(target) = static_cast<E>(raw);
        return true;
    }
    Json write(const void* source, FieldWriteContext&) const override {
        return writeInt(static_cast<int>(*static_cast<const E*>(source)));
    }
};

// Arrays of any readable type.
class ArrayCodecBase : public FieldCodec {
public:
    explicit ArrayCodecBase(const FieldCodec& element) : element_(element) {}
    std::string typeName() const override { return "array of " + element_.typeName(); }

protected:
    // Checks that `value` is an array, reporting the fault otherwise.
    bool isArray(const Json& value, FieldReadContext& context) const;
    const FieldCodec& element_;
};

template <class T>
class ArrayCodec : public ArrayCodecBase {
public:
    ArrayCodec() : ArrayCodecBase(codecFor<T>()) {}
    bool read(const Json& value, void* target, FieldReadContext& context) const override;
    Json write(const void* source, FieldWriteContext& context) const override;
};

// References to an object, or to a component of type T on an object, of the same file.
class ReferenceCodecBase : public FieldCodec {
public:
    // The target's name is looked up when asked, never while the program's static
    // registrations run (a lookup then would resolve types before all have registered).
    explicit ReferenceCodecBase(std::type_index target) : target_(target) {}
    std::string typeName() const override { return "reference to " + expected(); }
    std::string expected() const;
    bool readReference(const Json& value, std::function<bool(SceneObject&)> assign,
                       FieldReadContext& context) const;
    Json writeReference(const SceneObject* object, FieldWriteContext& context) const;

private:
    std::type_index target_;
};

std::string describeType(std::type_index type);

template <class T>
class ReferenceCodec : public ReferenceCodecBase {
public:
    ReferenceCodec() : ReferenceCodecBase(typeid(T)) {}
    bool read(const Json& value, void* target, FieldReadContext& context) const override {
        auto* handle = static_cast<Handle<T>*>(target);
        *handle = nullptr;
        return readReference(
            value, [handle](SceneObject& object) { return bindTo(object, *handle); }, context);
    }
    Json write(const void* source, FieldWriteContext& context) const override;

private:
    static bool bindTo(SceneObject& object, Handle<T>& handle);
};

// Assets held as shared pointers to const: a path relative to content/, or null.
class AssetCodecBase : public FieldCodec {
public:
    AssetCodecBase(std::type_index type) : type_(type) {}
    std::string typeName() const override { return "asset (" + describeType(type_) + ")"; }
    std::shared_ptr<const void> readAsset(const Json& value, bool& ok,
                                          FieldReadContext& context) const;
    Json writeAsset(const void* asset, FieldWriteContext& context) const;

private:
    std::type_index type_;
};

template <class A>
class AssetCodec : public AssetCodecBase {
public:
    AssetCodec() : AssetCodecBase(typeid(A)) {}
    bool read(const Json& value, void* target, FieldReadContext& context) const override {
        bool ok = true;
        auto asset = readAsset(value, ok, context);
        *static_cast<std::shared_ptr<const A>*>(target) = std::static_pointer_cast<const A>(asset);
        return ok;
    }
    Json write(const void* source, FieldWriteContext& context) const override {
        return writeAsset(static_cast<const std::shared_ptr<const A>*>(source)->get(), context);
    }
};

// Plain records registered with registerRecord<T>: a JSON object of their fields.
class RecordCodecBase : public FieldCodec {
public:
    explicit RecordCodecBase(std::type_index type) : type_(type) {}
    std::string typeName() const override;
    bool read(const Json& value, void* target, FieldReadContext& context) const override;
    Json write(const void* source, FieldWriteContext& context) const override;

private:
    std::type_index type_;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsAsset : std::false_type {};
template <class T>
struct IsAsset<std::shared_ptr<const T>> : std::true_type {
    using Asset = T;
};

}  // namespace detail

template <class T>
const FieldCodec& codecFor() {
    if constexpr (detail::IsVector<T>::value) {
        static const detail::ArrayCodec<typename T::value_type> codec;
        return codec;
    } else if constexpr (std::is_enum_v<T>) {
        static const detail::EnumCodec<T> codec;
        return codec;
    } else if constexpr (detail::IsHandle<T>::value) {
        static const detail::ReferenceCodec<typename detail::IsHandle<T>::Target> codec;
        return codec;
    } else if constexpr (requires { T::contentCodec(); }) {
        // A type that brings its own codec (a typed template, for one).
        return T::contentCodec();
    } else if constexpr (detail::IsAsset<T>::value) {
        static const detail::AssetCodec<typename detail::IsAsset<T>::Asset> codec;
        return codec;
    } else {
        static_assert(std::is_class_v<T>, "this field type has no codec");
        static const detail::RecordCodecBase codec(typeid(T));
        return codec;
    }
}

struct TypeInfo;
// Reads a JSON object of fields into an instance of a registered type (unknown fields are
// faults; absent ones keep their values), then runs the type's validation rule.
bool readFields(const TypeInfo& type, void* instance, const Json& object,
                FieldReadContext& context);
// Every registered field of an instance, as a JSON object in declaration order.
Json writeFields(const TypeInfo& type, void* instance, FieldWriteContext& context);

// ---- template members ----

namespace detail {

template <class T>
bool ArrayCodec<T>::read(const Json& value, void* target, FieldReadContext& context) const {
    if (!isArray(value, context)) {
        return false;
    }
    auto& out = *static_cast<std::vector<T>*>(target);
    out.clear();
    out.resize(value.size());
    bool ok = true;
    for (std::size_t i = 0; i < value.size(); ++i) {
        context.push(i);
        if constexpr (std::is_same_v<T, bool>) {
            bool element = false;  // std::vector<bool> has no addressable elements
            ok = element_.read(value[i], &element, context) && ok;
            out[i] = element;
        } else {
            ok = element_.read(value[i], &out[i], context) && ok;
        }
        context.pop();
    }
    return ok;
}

template <class T>
Json ArrayCodec<T>::write(const void* source, FieldWriteContext& context) const {
    Json out = Json::array();
    for (const auto& each : *static_cast<const std::vector<T>*>(source)) {
        if constexpr (std::is_same_v<T, bool>) {
            const bool element = each;
            out.push_back(element_.write(&element, context));
        } else {
            out.push_back(element_.write(&each, context));
        }
    }
    return out;
}

template <class T>
bool ReferenceCodec<T>::bindTo(SceneObject& object, Handle<T>& handle) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        handle = Handle<T>(&object);
        return true;
    } else {
        T* found = object.component<T>();
        handle = found ? Handle<T>(found) : Handle<T>();
        return found != nullptr;
    }
}

template <class T>
Json ReferenceCodec<T>::write(const void* source, FieldWriteContext& context) const {
    const T* target = static_cast<const Handle<T>*>(source)->get();
    if constexpr (std::is_same_v<T, SceneObject>) {
        return writeReference(target, context);
    } else {
        const auto* component = target ? dynamic_cast<const Component*>(target) : nullptr;
        return writeReference(component ? &component->object() : nullptr, context);
    }
}

}  // namespace detail

}  // namespace engine
