// How each kind of asset is loaded from a file.
//
// Every module that owns an asset type (pictures, sound clips, fonts, templates, text files,
// records) registers a loader for it once, with the file endings it reads. The asset cache
// (asset_cache.h) loads each path once and keeps it; fields that hold assets ask the cache.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class AssetCache;
class ContentFaults;
struct RuntimeOptions;

// Loads one file; on failure answers none and sets `error` (without the path: the caller
// names the file).
using AssetLoader = std::function<std::shared_ptr<const void>(const std::filesystem::path& file,
                                                              std::string& error)>;

// A file handed to a content loader: where it is on disk, and its path relative to content/
// (the name faults give it).
struct ContentFile {
    std::filesystem::path file;
    std::string path;
};
// A loader of the content layer's own kinds (templates, records): it may load other assets
// through the cache and reports each fault with its JSON path; none when there was any.
using ContentLoader = std::function<std::shared_ptr<const void>(
    const ContentFile& file, AssetCache& cache, ContentFaults& faults)>;

struct AssetType {
    std::type_index type = typeid(void);
    std::string name;                     // for messages: "picture", "sound clip", ...
    std::vector<std::string> extensions;  // ".png", ".jpg", ...; empty: any file
    AssetLoader load;
    // Used instead of `load` when set.
    ContentLoader loadContent;
    // Names that stand for a file found elsewhere than at that path of content/ (font
    // families, looked for where the runtime's options say): the file, or none when the name
    // is not one of them or its file is nowhere.
    std::function<std::optional<std::filesystem::path>(std::string_view name,
                                                       const RuntimeOptions& options)>
        systemFile;
};

void registerAssetType(AssetType type);
const AssetType* findAssetType(std::type_index type);
// Every registered type, in no particular order (the content check walks them).
std::vector<const AssetType*> allAssetTypes();

template <class A>
void registerAssetType(
    std::string name, std::vector<std::string> extensions,
    std::function<std::shared_ptr<const A>(const std::filesystem::path&, std::string&)> load) {
    registerAssetType(AssetType{typeid(A), std::move(name), std::move(extensions),
                                [load](const std::filesystem::path& file, std::string& error) {
                                    return std::shared_ptr<const void>(load(file, error));
                                }});
}

}  // namespace engine
