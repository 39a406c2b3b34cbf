// How each kind of asset is loaded from a file.
//
// Every module that owns an asset type (pictures, sound clips, fonts, templates, text files,
// records) registers a loader for it once, with the file endings it reads. The asset cache
// (asset_cache.h) loads each path once and keeps it; fields that hold assets ask the cache.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// Loads one file; on failure answers none and sets `error` (without the path: the caller
// names the file).
using AssetLoader =
    std::function<std::shared_ptr<const void>(const std::filesystem::path& file, std::string& error)>;

struct AssetType {
    std::type_index type = typeid(void);
    std::string name;                     // for messages: "picture", "sound clip", ...
    std::vector<std::string> extensions;  // ".png", ".jpg", ...
    AssetLoader load;
};

void registerAssetType(AssetType type);
const AssetType* findAssetType(std::type_index type);

template <class A>
void registerAssetType(std::string name, std::vector<std::string> extensions,
                       std::function<std::shared_ptr<const A>(const std::filesystem::path&, std::string&)> load) {
    registerAssetType(AssetType{typeid(A), std::move(name), std::move(extensions),
                                [load](const std::filesystem::path& file, std::string& error) {
                                    return std::shared_ptr<const void>(load(file, error));
                                }});
}

}  // namespace engine
