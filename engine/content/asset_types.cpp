/*
 * Keeps one table for the whole process, from C++ type to its loader entry, built on first use so
 * that even a registration during static initialisation finds it ready.
 */
#include "engine/content/asset_types.h"

#include <map>

namespace engine {
namespace {

std::map<std::type_index, AssetType>& table() {
    static std::map<std::type_index, AssetType> types;
    return types;
}

}  // namespace

void registerAssetType(AssetType type) {
    // Registering a type again replaces its earlier entry.
    table()[type.type] = std::move(type);
}

const AssetType* findAssetType(std::type_index type) {
    const auto it = table().find(type);
    return it == table().end() ? nullptr : &it->second;
}

std::vector<const AssetType*> allAssetTypes() {
    std::vector<const AssetType*> list;
    for (const auto& [type, entry] : table()) {
        list.push_back(&entry);
    }
    return list;
}

}  // namespace engine
