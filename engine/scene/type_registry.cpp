#include "engine/scene/type_registry.h"

#include "engine/log/log.h"

#include <algorithm>

namespace engine {

const Operation* TypeInfo::findOperation(std::string_view operation) const {
    const auto it = operations.find(operation);
    return it == operations.end() ? nullptr : &it->second;
}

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

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type, bool isComponent) {
    if (const auto it = byName_.find(name); it != byName_.end()) {
        log::error("type \"{}\" is registered twice", name);
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    info->isComponent = isComponent;
    TypeInfo& added = *info;
    byName_[added.name] = &added;
    byType_[type] = &added;
    types_.push_back(std::move(info));
    resolved_ = false;
    return added;
}

void TypeRegistry::resolveBases() {
    if (resolved_) {
        return;
    }
    resolved_ = true;
    // Copy the fields and operations of bases into derived types, bases first, so a chain of
    // any depth resolves whatever order the files registered in.
    std::function<void(TypeInfo&)> resolve = [&](TypeInfo& info) {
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
