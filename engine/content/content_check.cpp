/*
 * Builds a temporary runtime over a folder, lists the files and sends each by name and ending to
 * one of three checks: the manifest, a JSON file, or a file that a registered asset type reads.
 * The checks share the runtime's one asset cache, so a file loaded for one of them is remembered
 * for the next, and they add to one fault list that drops repeats. That list is copied into the
 * answer and grouped by file at the end.
 */
#include "engine/content/content_check.h"

#include "engine/content/asset_cache.h"
#include "engine/content/content_reader.h"
#include "engine/content/font_file.h"
#include "engine/content/manifest.h"
#include "engine/content/template.h"
#include "engine/platform/files.h"
#include "engine/scene/runtime.h"
#include "engine/scene/type_registry.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string lowerExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // "Hero.PNG" gives ".png". The character is taken as unsigned because std::tolower is
    // undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Loads one asset and makes sure a failure is reported against the file itself.
void loadAsFile(AssetCache& cache, const std::string& file, std::type_index type,
                ContentFaults& faults) {
    // The list already holds the faults of earlier files, so its growth, not whether it is empty,
    // tells if this load reported anything. A load that only gave a reason gets a fault on the
    // whole file.
    const std::size_t before = faults.size();
    const AssetCache::Result result = cache.load(file, type, faults);
    if (!result.asset && faults.size() == before) {
        faults.add(file, "$", result.reason);
    }
}

void checkManifest(AssetCache& cache, ContentFaults& faults) {
    const ContentManifest read = ContentManifest::read(cache.root(), faults);
    const ContentManifest* manifest = &read;
    for (std::size_t i = 0; i < manifest->scenes.size(); ++i) {
        // Faults point at the entry in the manifest, counted from zero: the third scene is
        // "$.scenes[2].file".
        const std::string path = "$.scenes[" + std::to_string(i) + "].file";
        const std::string& file = manifest->scenes[i].file;
        if (file.empty()) {
            continue;  // already a fault of the manifest
        }
        // Resolving first separates a bad or missing path from a file that exists but does not
        // load. The reason is worded to finish the sentence begun here.
        if (const Result<std::filesystem::path> found = cache.resolve(AssetCache::normalize(file));
            !found) {
            faults.add(ContentManifest::kFile, path,
                       "the scene file \"" + file + "\" " + found.reason());
            continue;
        }
        ContentFaults inner;  // the scene file's own faults are reported when it is checked
        const AssetCache::Result result = cache.load(file, typeid(Template), inner);
        if (!result.asset) {
            // Without inner faults the reason is the only explanation there is; with them, the
            // manifest just points to the scene file.
            if (inner.empty()) {
                faults.add(ContentManifest::kFile, path, result.reason);
            } else {
                faults.add(ContentManifest::kFile, path,
                           "the scene file \"" + file + "\" has faults");
            }
        } else if (!static_cast<const Template*>(result.asset.get())->isScene()) {
            faults.add(ContentManifest::kFile, path,
                       "\"" + file + "\" is a template file; a scene file has \"objects\"");
        }
    }
}

// The top-level keys decide what the file is: "objects" or "object" makes it a scene or template,
// "record" a record of the named type. The first two win when both kinds of key are present.
void checkJson(AssetCache& cache, const std::string& file, const std::filesystem::path& real,
               ContentFaults& faults, std::vector<ContentCheck::Objects>& objects) {
    const Result<std::string> text = readWholeFile(real, kContentJsonLimit);
    if (!text) {
        faults.add(file, "$", text.reason());
        return;
    }
    const std::optional<Json> parsed = parseContentJson(*text, file, faults);
    if (!parsed || !parsed->is_object()) {
        return;  // plain JSON data of some other kind is fine as long as it parses
    }
    const Json& document = *parsed;
    if (document.contains("objects") || document.contains("object")) {
        // A list of its own shows whether this load reported anything, whatever the shared list
        // already holds.
        ContentFaults inner;
        const AssetCache::Result result = cache.load(file, typeid(Template), inner);
        faults.append(inner.list());
        if (result.asset) {
            const auto* loaded = static_cast<const Template*>(result.asset.get());
            // A scene is checked against the runtime and may add more faults; a template already
            // knows its extent. Without an extent the file gets no object count.
            const std::optional<Template::Extent> extent =
                loaded->isScene() ? loaded->check(cache.runtime(), faults) : loaded->extent();
            if (extent) {
                objects.push_back({file, extent->objects});
            }
        } else if (inner.empty()) {
            faults.add(file, "$", result.reason);
        }
    } else if (document.contains("record")) {
        const Json& name = document["record"];
        const TypeInfo* type =
            name.is_string() ? TypeRegistry::instance().find(name.get<std::string>()) : nullptr;
        // Components are in the same registry but are not records, so their names are refused as
        // well.
        if (!type || type->isComponent) {
            faults.add(file, "$.record",
                       name.is_string() ? "unknown record type " + name.dump()
                                        : "expected the name of a record type");
            return;
        }
        loadAsFile(cache, file, type->type, faults);
    }
}

}  // namespace

ContentCheck checkContent(const std::filesystem::path& directory) {
    ContentCheck check;
    RuntimeOptions options;
    options.contentDirectory = directory;
    options.headless = true;
    // Font families are found where the desktop game finds them, so a family the game draws
    // with is not a fault of the check.
    options.fontSearchPaths = desktopFontFolders();
    Runtime runtime(std::move(options));
    AssetCache& cache = runtime.system<AssetCache>();
    ContentFaults faults;

    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        // Written straight into the answer, since this return comes before the collected faults
        // are copied.
        check.faults.push_back({directory.string(), "$", "is not a content folder"});
        return check;
    }
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(
             directory, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_directory(error)) {
            // Content paths use forward slashes on every platform and are relative to the folder,
            // the form the cache accepts.
            files.push_back(it->path().lexically_relative(directory).generic_string());
        }
    }
    // Directory order is unspecified; sorting makes each run visit the files in the same order.
    std::sort(files.begin(), files.end());

    for (const std::string& file : files) {
        if (std::filesystem::path(file).filename().string().front() == '.') {
            continue;  // editor and system leftovers
        }
        const Result<std::filesystem::path> real = cache.resolve(file);
        if (!real) {
            faults.add(file, "$", "the file " + real.reason());
            // A refused file still counts as checked.
            ++check.files;
            continue;
        }
        const std::string extension = lowerExtension(file);
        if (file == ContentManifest::kFile) {
            ++check.files;
            checkManifest(cache, faults);
        } else if (extension == ".json") {
            ++check.files;
            checkJson(cache, file, *real, faults, check.objects);
        } else {
            // The first type that lists the ending takes the file, so it is loaded and counted
            // once. The comparison is exact, so endings must be registered in lower case with
            // their dot. A file whose ending no type lists is neither loaded nor counted.
            for (const AssetType* type : allAssetTypes()) {
                if (std::find(type->extensions.begin(), type->extensions.end(), extension) !=
                    type->extensions.end()) {
                    ++check.files;
                    loadAsFile(cache, file, type->type, faults);
                    break;
                }
            }
        }
    }
    check.faults = faults.list();
    // Loading one file can report faults in another that it uses, so faults are regrouped by file
    // name. The stable sort keeps the order in which each file's faults were found.
    std::stable_sort(check.faults.begin(), check.faults.end(),
                     [](const ContentFault& a, const ContentFault& b) { return a.file < b.file; });
    return check;
}

}  // namespace engine
