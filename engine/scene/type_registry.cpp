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
    // any depth resolves whatever order the files registered in. Lookups may run while types
    // are still registering (a field's codec names its type), so this runs again after every
    // registration step: what a type took from its base the last time is replaced.
    std::set<const TypeInfo*> done;
    std::function<void(TypeInfo&)> resolve = [&](TypeInfo& info) {
        if (!done.insert(&info).second || !info.base) {
            return;
        }
        const auto it = byType_.find(*info.base);
        if (it == byType_.end()) {
            log::error("type \"{}\" inherits from a type that is not registered", info.name);
            return;
        }
        TypeInfo& base = *it->second;
        resolve(base);
        Inherited& taken = inherited_[&info];
        info.fields.erase(info.fields.begin(), info.fields.begin() + static_cast<std::ptrdiff_t>(taken.fields));
        info.fields.insert(info.fields.begin(), base.fields.begin(), base.fields.end());
        taken.fields = base.fields.size();
        for (const auto& [name, operation] : base.operations) {
            info.operations.emplace(name, operation);  // the derived type's own one wins
        }
        info.validators.erase(info.validators.begin(),
                              info.validators.begin() + static_cast<std::ptrdiff_t>(taken.validators));
        info.validators.insert(info.validators.begin(), base.validators.begin(), base.validators.end());
        taken.validators = base.validators.size();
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
