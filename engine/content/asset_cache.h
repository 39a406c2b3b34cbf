// The asset cache: every asset of a runtime, loaded once and kept by path and type.
//
// Paths are relative to the runtime's content folder and must stay inside it: absolute
// paths, ".." segments, backslashes and symbolic links that lead outside are refused. A
// failed load is remembered too, so a broken file used in fifty places is read once and
// reported the same way each time. Templates that refer to each other in a circle are
// refused rather than loaded forever, and so is a file named at the end of a chain of more
// than kMaxNesting files (each file of a chain loads inside the load of the one before).
//
// One cache per runtime: `runtime.system<AssetCache>()`.
#pragma once

#include "engine/content/asset_types.h"
#include "engine/content/content_fault.h"
#include "engine/log/log.h"
#include "engine/log/result.h"
#include "engine/scene/runtime.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class AssetCache : public System {
public:
    // How many files may be loading, each inside the one before (a scene naming a level
    // template naming a character template naming its bullet is four).
    static constexpr std::size_t kMaxNesting = 32;

    explicit AssetCache(Runtime& runtime);

    Runtime& runtime() const { return *runtime_; }
    // The content folder (the runtime's option).
    const std::filesystem::path& root() const { return root_; }

    struct Result {
        std::shared_ptr<const void> asset;
        // Why there is none, worded for the place that named the path ("the picture
        // \"x.png\" does not exist"); empty when loaded.
        std::string reason;
    };
    // The asset of `type` at `path`. Faults inside the file (bad JSON, an undecodable
    // picture) are added to `faults` with that file's name; the reason why there is no
    // asset comes back in the result for the caller to report where the path was written.
    Result load(std::string_view path, std::type_index type, ContentFaults& faults);

    // The asset of type A at `path`, or none with every fault written to the log.
    template <class A>
    std::shared_ptr<const A> load(std::string_view path) {
        ContentFaults faults;
        Result result = load(path, typeid(A), faults);
        faults.log();
        if (!result.asset) {
            log::error("{}: {}", path, result.reason);
        }
        return std::static_pointer_cast<const A>(result.asset);
    }

    // The path an asset of this cache was loaded by, or "" for one it does not know.
    std::string pathOf(const void* asset) const;

    // The file a content path names, or why none (unsafe or missing path).
    engine::Result<std::filesystem::path> resolve(std::string_view path) const;
    // A content path in the form the cache keys it by ("a/./b.png" -> "a/b.png").
    static std::string normalize(std::string_view path);

    std::size_t size() const { return entries_.size(); }
    // Forgets every asset (they live on in whoever holds them).
    void clear();

private:
    struct Entry {
        std::shared_ptr<const void> asset;
        std::string reason;
        std::vector<ContentFault> faults;
    };
    using Key = std::pair<std::string, std::type_index>;

    Entry loadEntry(const std::string& path, const AssetType& type);

    Runtime* runtime_;
    std::filesystem::path root_;
    std::map<Key, Entry> entries_;
    std::map<const void*, std::string> paths_;
    std::vector<std::string> inProgress_;  // paths being loaded, outermost first
};

}  // namespace engine
