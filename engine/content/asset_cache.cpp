/*
 * Turns content paths into loaded assets and remembers what each loading attempt gave, failures
 * included, by normalized path and type. `load` answers from that store or runs `loadEntry`, which
 * locates the file and calls the loader of the type. A content loader is handed this cache and can
 * call `load` again for files it refers to; `inProgress_`, the stack of paths now loading, is what
 * stops cycles and runaway depth. Faults are stored with the entry and passed on to each caller.
 */
#include "engine/content/asset_cache.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace engine {
namespace {

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string lowerExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The separator goes before an item only once there is text, so none leads or trails: ".wav" and
// ".ogg" give ".wav, .ogg".
std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : std::string(separator)) + item;
    }
    return text;
}

}  // namespace

AssetCache::AssetCache(Runtime& runtime)
    : runtime_(&runtime), root_(runtime.options().contentDirectory) {}

// Gives different spellings of one path the same cache key: "a//./b/" becomes "a/b".
std::string AssetCache::normalize(std::string_view path) {
    // Drops "." and empty segments only: ".." stays, for resolve() to refuse.
    std::string text;
    // The leading slash is kept so that `resolve` can still see, and refuse, an absolute path.
    if (!path.empty() && path.front() == '/') {
        text = "/";
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        // With no slash left, `find` gives npos, the largest value, and the minimum turns it into
        // the end of the path. `start` then passes the size and the loop ends.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") {
            if (!text.empty() && text.back() != '/') {
                text += '/';
            }
            text += part;
        }
        start = slash + 1;
    }
    return text;
}

engine::Result<std::filesystem::path> AssetCache::resolve(std::string_view path) const {
    if (path.empty()) {
        return fail("is an empty path");
    }
    if (path.find('\\') != std::string_view::npos) {
        return fail("uses '\\': separate folders with '/'");
    }
    const std::filesystem::path relative(path);
    // This has to come before the join below: joining an absolute path to `root_` would discard
    // `root_` altogether.
    if (relative.is_absolute() || relative.has_root_name() || path.front() == '/') {
        return fail("is an absolute path: content paths are relative to content/");
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return fail("leaves content/ through \"..\"");
        }
    }
    const std::filesystem::path file = root_ / relative;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return fail("does not exist");
    }
    // A symbolic link may point anywhere: the file it ends at must still be inside content/.
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    // The root is resolved too, because content/ may itself be reached through a link and the
    // comparison below is purely textual.
    const std::filesystem::path realRoot = std::filesystem::canonical(root_, error);
    if (error) {
        return fail("cannot be read (" + error.message() + ")");
    }
    const std::filesystem::path inside = real.lexically_relative(realRoot);
    // A file inside gives something like "sounds/a.wav", one outside begins with "..". The result
    // is empty when no relative path can be formed, as between two drives.
    if (inside.empty() || *inside.begin() == "..") {
        return fail("leads outside content/ through a symbolic link");
    }
    if (!std::filesystem::is_regular_file(real, error)) {
        return fail("is not a file");
    }
    return real;
}

AssetCache::Result AssetCache::load(std::string_view path, std::type_index type,
                                    ContentFaults& faults) {
    const AssetType* kind = findAssetType(type);
    if (!kind) {
        return {nullptr, "no loader is registered for the kind of asset " + inQuotes(path) +
                             " would be (the module that owns it is not linked)"};
    }
    const std::string key = normalize(path);
    const Key entryKey{key, type};
    // A failed load is found here as well, so a broken file is not tried again until `clear`; each
    // caller still gets its faults and reason.
    if (const auto it = entries_.find(entryKey); it != entries_.end()) {
        faults.append(it->second.faults);
        return {it->second.asset, it->second.reason};
    }
    // The path is already being loaded further up the call stack. With a, b and c in progress,
    // asking for b reports "b -> c -> b". Nothing is stored here, as the outer call stores its own
    // entry when it finishes.
    if (std::find(inProgress_.begin(), inProgress_.end(), key) != inProgress_.end()) {
        std::vector<std::string> chain(std::find(inProgress_.begin(), inProgress_.end(), key),
                                       inProgress_.end());
        chain.push_back(key);
        return {nullptr, "the " + kind->name + " " + inQuotes(key) +
                             " refers back to itself: " + joined(chain, " -> ")};
    }
    // Bounds the recursion for long chains that never repeat a path.
    if (inProgress_.size() >= kMaxNesting) {
        std::vector<std::string> chain = inProgress_;
        chain.push_back(key);
        return {nullptr,
                "the " + kind->name + " " + inQuotes(key) + " is named through more than " +
                    std::to_string(kMaxNesting) +
                    " files, each loading inside the one before: " + joined(chain, " -> ")};
    }
    // Push and pop must stay paired around the load; a path left behind would be reported as a
    // cycle on its next load.
    inProgress_.push_back(key);
    Entry entry = loadEntry(key, *kind);
    inProgress_.pop_back();
    faults.append(entry.faults);
    // Copied out before the entry is moved into the map below.
    Result result{entry.asset, entry.reason};
    if (entry.asset) {
        paths_[entry.asset.get()] = key;
    }
    entries_.emplace(entryKey, std::move(entry));
    return result;
}

AssetCache::Entry AssetCache::loadEntry(const std::string& path, const AssetType& kind) {
    Entry entry;
    const std::string named = "the " + kind.name + " " + inQuotes(path);
    std::optional<std::filesystem::path> file;
    // A type may supply a file of its own for a path. Such a file skips both `resolve` and the
    // check of endings.
    if (kind.systemFile) {
        file = kind.systemFile(path, runtime_->options());
    }
    if (!file) {
        engine::Result<std::filesystem::path> resolved = resolve(path);
        if (!resolved) {
            entry.reason = named + " " + resolved.reason();
            return entry;
        }
        file = std::move(*resolved);
        if (!kind.extensions.empty() && std::find(kind.extensions.begin(), kind.extensions.end(),
                                                  lowerExtension(*file)) == kind.extensions.end()) {
            entry.reason = named + " is not a " + kind.name + " file (a " + kind.name +
                           " is one of " + joined(kind.extensions, ", ") + ")";
            return entry;
        }
    }
    try {
        if (kind.loadContent) {
            ContentFaults found;
            entry.asset = kind.loadContent(ContentFile{*file, path}, *this, found);
            // Kept even when an asset was made, so an asset can load and still report faults.
            entry.faults = found.list();
            if (!entry.asset) {
                entry.reason = named + (found.empty() ? " could not be loaded" : " has faults");
            }
        } else {
            std::string error;
            entry.asset = kind.load(*file, error);
            if (!entry.asset) {
                entry.faults.push_back(
                    {path, "$", error.empty() ? "could not be loaded as a " + kind.name : error});
                entry.reason = named + " could not be loaded";
            }
        }
    } catch (const std::exception& failure) {
        entry.asset = nullptr;
        entry.faults.push_back({path, "$", std::string("loading failed: ") + failure.what()});
        entry.reason = named + " could not be loaded";
    }
    return entry;
}

std::string AssetCache::pathOf(const void* asset) const {
    const auto it = paths_.find(asset);
    return it == paths_.end() ? std::string() : it->second;
}

// Both maps are emptied together: `paths_` is keyed by address, and an address freed with its
// entry may later belong to a different asset.
void AssetCache::clear() {
    entries_.clear();
    paths_.clear();
}

}  // namespace engine
