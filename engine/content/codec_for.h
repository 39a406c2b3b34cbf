// Which codec reads and writes a C++ type in content: `codecFor<T>()` (see field_codec.h for
// what a codec does with JSON).
//
// This half knows no JSON, so the registrations in the game's component files
// (registration.h) compile without it. The codec of a composite type (an array, an
// enumeration, a reference, an asset, a record) is made once, in field_codec.cpp, from a few
// plain functions that reach into values of that type; basic types have codecs of their own.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class FieldCodec;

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
// Flags have no addressable elements in a std::vector: their array has a codec of its own.
template <>
const FieldCodec& codecFor<std::vector<bool>>();

// What the numbers of a field must be beyond numbers. Content floats may be written
// "Infinity"; where an infinity (or a zero) would break what reads the value, the field's
// registration names a rule, and a value that breaks it is a fault of the file.
enum class NumberRule {
    Finite,       // no infinities: a position, an offset
    NotZero,      // finite and not zero: a scale, which must be undone to find a local point
    NotNegative,  // finite and 0 or more: a collider's size, radius or height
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

// A type as content messages name it: a registered type's name, an enumeration's, "an
// object", or the C++ name.
std::string describeType(std::type_index type);

// How the codec of a composite type reaches into its values (each a plain function).
struct ArrayAccess {
    std::size_t (*size)(const void* array);
    void (*clearTo)(void* array, std::size_t size);  // `size` default elements
    void* (*at)(void* array, std::size_t index);
    const void* (*atConst)(const void* array, std::size_t index);
};
struct EnumAccess {
    int (*get)(const void* value);
    void (*set)(void* value, int number);
};
struct ReferenceAccess {
    void (*clear)(void* handle);
    // Points the handle at the object (or the component it needs on it); false when the
    // object does not carry that component.
    bool (*bind)(SceneObject& object, void* handle);
    const SceneObject* (*objectOf)(const void* handle);
};
struct AssetAccess {
    void (*set)(void* field, std::shared_ptr<const void> asset);
    const void* (*get)(const void* field);
};

// The codecs of composite types, made once per type (field_codec.cpp).
const FieldCodec& arrayCodec(const FieldCodec& element, ArrayAccess access);
const FieldCodec& enumCodec(std::type_index type, EnumAccess access);
const FieldCodec& referenceCodec(std::type_index target, ReferenceAccess access);
const FieldCodec& assetCodec(std::type_index asset, AssetAccess access);
const FieldCodec& recordCodec(std::type_index record);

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

template <class T>
ArrayAccess arrayAccess() {
    using Array = std::vector<T>;
    return {
        [](const void* array) { return static_cast<const Array*>(array)->size(); },
        [](void* array, std::size_t size) {
            auto& out = *static_cast<Array*>(array);
            out.clear();
            out.resize(size);
        },
        [](void* array, std::size_t index) -> void* {
            return &(*static_cast<Array*>(array))[index];
        },
        [](const void* array, std::size_t index) -> const void* {
            return &(*static_cast<const Array*>(array))[index];
        },
    };
}

template <class E>
EnumAccess enumAccess() {
    return {[](const void* value) { return static_cast<int>(*static_cast<const E*>(value)); },
            [](void* value, int number) { *static_cast<E*>(value) = static_cast<E>(number); }};
}

template <class T>
ReferenceAccess referenceAccess() {
    return {
        [](void* handle) { *static_cast<Handle<T>*>(handle) = nullptr; },
        [](SceneObject& object, void* handle) {
            auto& out = *static_cast<Handle<T>*>(handle);
            if constexpr (std::is_same_v<T, SceneObject>) {
                out = Handle<T>(&object);
                return true;
            } else {
                T* found = object.component<T>();
                out = found ? Handle<T>(found) : Handle<T>();
                return found != nullptr;
            }
        },
        [](const void* handle) -> const SceneObject* {
            const T* target = static_cast<const Handle<T>*>(handle)->get();
            if constexpr (std::is_same_v<T, SceneObject>) {
                return target;
            } else {
                const auto* component = target ? dynamic_cast<const Component*>(target) : nullptr;
                return component ? &component->object() : nullptr;
            }
        },
    };
}

template <class A>
AssetAccess assetAccess() {
    return {[](void* field, std::shared_ptr<const void> asset) {
                *static_cast<std::shared_ptr<const A>*>(field) =
                    std::static_pointer_cast<const A>(std::move(asset));
            },
            [](const void* field) -> const void* {
                return static_cast<const std::shared_ptr<const A>*>(field)->get();
            }};
}

}  // namespace detail

template <class T>
const FieldCodec& codecFor() {
    if constexpr (detail::IsVector<T>::value) {
        using Element = typename T::value_type;
        static const FieldCodec& codec =
            detail::arrayCodec(codecFor<Element>(), detail::arrayAccess<Element>());
        return codec;
    } else if constexpr (std::is_enum_v<T>) {
        static const FieldCodec& codec = detail::enumCodec(typeid(T), detail::enumAccess<T>());
        return codec;
    } else if constexpr (detail::IsHandle<T>::value) {
        using Target = typename detail::IsHandle<T>::Target;
        static const FieldCodec& codec =
            detail::referenceCodec(typeid(Target), detail::referenceAccess<Target>());
        return codec;
    } else if constexpr (requires { T::contentCodec(); }) {
        // A type that brings its own codec (a typed template, for one).
        return T::contentCodec();
    } else if constexpr (detail::IsAsset<T>::value) {
        using Asset = typename detail::IsAsset<T>::Asset;
        static const FieldCodec& codec =
            detail::assetCodec(typeid(Asset), detail::assetAccess<Asset>());
        return codec;
    } else {
        static_assert(std::is_class_v<T>, "this field type has no codec");
        static const FieldCodec& codec = detail::recordCodec(typeid(T));
        return codec;
    }
}

}  // namespace engine
