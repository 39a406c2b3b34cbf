/*
 * Keeps one entry per registered type and answers lookups by name or by C++ type. Registrations
 * come in through add, which files an entry under both keys or sets it aside with a message that
 * status reports. Inheritance is worked out late: each lookup first runs resolveBases, which
 * copies what a base declares into the types derived from it, and add makes the next lookup run it
 * again.
 */
#include "engine/scene/type_registry.h"

#include "engine/log/log.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

const Operation* TypeInfo::findOperation(std::string_view operation) const {
    const auto it = operations.find(operation);
    return it == operations.end() ? nullptr : &it->second;
}

// Answers the first match in order. Merging puts a base's fields ahead of the type's own, so under
// a shared name the base's field is the one found. The pointer leads into the vector and dies when
// a merge replaces it.
const FieldInfo* TypeInfo::findField(std::string_view field) const {
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [&](const FieldInfo& info) { return info.name == field; });
    return it == fields.end() ? nullptr : &*it;
}

void TypeInfo::validate(void* instance) const {
    for (const auto& validator : validators) {
        validator(instance);
    }
}

std::string readableTypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its answer with malloc, so it is freed here once copied; after a
    // failure the pointer is null and free does nothing.
    std::free(demangled);
    return name;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on the first call, so static registrations in other files find it ready whatever order
    // they run in.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type, bool isComponent) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->isComponent = isComponent;
    TypeInfo& added = *info;

    // The name is checked before the type. With "Gun" held by A, adding "Gun" for B reports a
    // taken name, while adding "Rifle" for A reports a second name.
    std::string conflict;
    const auto byName = byName_.find(name);
    const auto byType = byType_.find(type);
    if (byName != byName_.end() && byName->second->type == type) {
        conflict = "type name \"" + name + "\" is registered twice for " + readableTypeName(type);
    } else if (byName != byName_.end()) {
        conflict = "type name \"" + name + "\" is taken by " +
                   readableTypeName(byName->second->type) + "; refused for " +
                   readableTypeName(type);
    } else if (byType != byType_.end()) {
        conflict = "type " + readableTypeName(type) + " is registered as \"" +
                   byType->second->name + "\"; refused the second name \"" + name + "\"";
    }
    if (!conflict.empty()) {
        conflicts_.push_back(std::move(conflict));
        // Kept alive because the caller still fills the entry through the returned reference.
        refused_.push_back(std::move(info));
        return added;
    }
    byName_[added.name] = &added;
    byType_[type] = &added;
    types_.push_back(std::move(info));
    // The caller fills the entry after this returns and must finish before the next lookup: a type
    // once merged is not merged again, so a base set later would be ignored.
    resolved_ = false;
    return added;
}

bool TypeRegistry::holds(const TypeInfo& entry) const {
    const auto it = byType_.find(entry.type);
    // Compares addresses, since a refused entry may carry a type that is registered through
    // another entry.
    return it != byType_.end() && it->second == &entry;
}

Status TypeRegistry::status() const {
    if (conflicts_.empty()) {
        return {};
    }
    std::string reasons;
    for (const std::string& conflict : conflicts_) {
        reasons += (reasons.empty() ? "" : "\n") + conflict;
    }
    return fail(std::move(reasons));
}

void TypeRegistry::resolveBases() {
    if (resolved_) {
        return;
    }
    // Set before the walk, so that a missing base can clear it again.
    resolved_ = true;
    // Copy the fields and operations of bases into derived types, bases first, so a chain of
    // any depth resolves whatever order the files registered in.
    std::function<void(TypeInfo&)> resolve = [&](TypeInfo& info) {
        // Marked before its base is visited, so no type gets its base's fields twice and a loop of
        // bases still ends.
        if (!merged_.insert(&info).second) {
            return;
        }
        if (!info.base) {
            return;
        }
        const auto it = byType_.find(*info.base);
        if (it == byType_.end()) {
            // A lookup made while the program's static registrations still run may come
            // before the base registers: try again at the next lookup after it does.
            merged_.erase(&info);
            resolved_ = false;
            log::error("type \"{}\" inherits from a type that is not registered", info.name);
            return;
        }
        TypeInfo& base = *it->second;
        resolve(base);
        if (!merged_.count(&base)) {
            merged_.erase(&info);  // its own base is still missing: wait with it
            return;
        }
        // Base first: a base with {a} and a type with {b} give {a, b}. Validators below follow the
        // same order.
        std::vector<FieldInfo> fields = base.fields;
        for (auto& field : info.fields) {
            fields.push_back(std::move(field));
        }
        info.fields = std::move(fields);
        for (const auto& [name, operation] : base.operations) {
            info.operations.emplace(name, operation);  // the derived type's own one wins
        }
        std::vector<std::function<void(void*)>> validators = base.validators;
        for (auto& validator : info.validators) {
            validators.push_back(std::move(validator));
        }
        info.validators = std::move(validators);
    };
    for (auto& type : types_) {
        resolve(*type);
    }
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    resolveBases();
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
    resolveBases();
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    resolveBases();
    std::vector<const TypeInfo*> list;
    for (const auto& type : types_) {
        list.push_back(type.get());
    }
    return list;
}

}  // namespace engine
