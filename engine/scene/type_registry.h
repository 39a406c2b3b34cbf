// The registry of component and record types: names, factories, operations and fields.
//
// Each type registers once, in its own file, through `engine::registerComponent<T>` (see
// engine/content/registration.h). The scene layer uses the operations: messages sent
// upwards by name, delayed calls by name, buttons bound in layouts. The content layer uses
// the fields and the validation rule.
//
// A name stands for one C++ type and a type has one name. A registration that breaks this
// (a second type under a taken name, a second name for a type, the same pair twice) is
// refused: the entry already there stays as it was, the refused registration fills an entry
// of its own that no lookup finds, and `status()` names both types from then on. The
// registrations run while the program's statics are made, before anything could report a
// failure, so the refusal is kept for the runtime: it will not start while `status()` is a
// failure (runtime.cpp), and the app says why before it makes one.
#pragma once

#include "engine/log/result.h"
#include "engine/scene/handle.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace engine {

class Component;
class FieldCodec;

enum class ArgumentKind { None, Int, Float, String, Object };

// The one argument of an operation called by name.
struct OperationArgument {
    std::variant<std::monostate, int, float, std::string, Handle<Trackable>> value;

    OperationArgument() = default;
    OperationArgument(int v) : value(v) {}
    OperationArgument(float v) : value(v) {}
    OperationArgument(std::string v) : value(std::move(v)) {}
    OperationArgument(const char* v) : value(std::string(v)) {}
    template <class U>
    requires std::is_base_of_v<Trackable, U> OperationArgument(U* object)
        : value(Handle<Trackable>(object)) {}

    ArgumentKind kind() const { return static_cast<ArgumentKind>(value.index()); }
};

struct Operation {
    ArgumentKind argument = ArgumentKind::None;
    // Calls the operation; false when the argument does not fit.
    std::function<bool(void* instance, const OperationArgument&)> call;
};

struct FieldInfo {
    std::string name;
    const FieldCodec* codec = nullptr;
    // The address of the field inside an instance of the type.
    std::function<void*(void* instance)> address;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = true;
    // Components: a fresh default instance. Records: none (they are values).
    std::function<std::unique_ptr<Component>()> factory;
    std::map<std::string, Operation, std::less<>> operations;
    std::vector<FieldInfo> fields;
    // Run after the fields are loaded (e.g. a value below its minimum is raised to it).
    std::vector<std::function<void(void* instance)>> validators;
    // The registered base type whose fields and operations this one inherits.
    std::optional<std::type_index> base;

    const Operation* findOperation(std::string_view operation) const;
    const FieldInfo* findField(std::string_view field) const;
    void validate(void* instance) const;
};

// The C++ name of a type as a person reads it ("stravo::core::Gun"), for messages.
std::string readableTypeName(std::type_index type);

class TypeRegistry {
public:
    // The program's registry, which the registrations in the program's files fill.
    static TypeRegistry& instance();
    // A registry of its own (tests).
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers a type and answers its entry to fill. A refused registration (see the top of
    // this file) answers an entry that belongs to no lookup, so what it fills goes nowhere.
    TypeInfo& add(std::string name, std::type_index type, bool isComponent);
    // Every refusal so far, one line each; ok when there was none.
    Status status() const;
    // Whether `entry` is one that lookups find (false for a refused registration's).
    bool holds(const TypeInfo& entry) const;
    // Lookups resolve inheritance on first use, so registration order does not matter.
    const TypeInfo* find(std::string_view name);
    const TypeInfo* find(std::type_index type);
    std::vector<const TypeInfo*> all();

private:
    void resolveBases();

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<std::unique_ptr<TypeInfo>> refused_;  // filled by refused registrations
    std::vector<std::string> conflicts_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::set<const TypeInfo*> merged_;  // types whose bases are already copied in
    bool resolved_ = false;
};

}  // namespace engine
