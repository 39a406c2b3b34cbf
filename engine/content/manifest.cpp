/*
 * Reads the manifest into a list of scenes and turns each entry into a builder that the runtime's
 * scene list calls with the scene to fill. Reading goes on past faults in single entries,
 * gathering them in a ContentFaults, and load then refuses a manifest that added any. A scene file
 * itself is opened only when its builder runs: it is resolved, loaded through the asset cache as a
 * Template and built into the scene, and each of these steps can end the build with a logged
 * error.
 */
#include "engine/content/manifest.h"

#include "engine/content/asset_cache.h"
#include "engine/content/content_reader.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"

#include <set>

namespace engine {

namespace {

// One entry of "scenes": {"name": ..., "file": ...}; `names` are the names listed so far.
ContentManifest::SceneEntry readScene(const Json& item, std::set<std::string>& names,
                                      ContentReader& reader) {
    // The entry is returned even when faulty, with whatever was read, so the caller's list keeps
    // one entry per array element.
    ContentManifest::SceneEntry entry;
    if (!item.is_object() || !item.contains("name") || !item.contains("file")) {
        reader.error("a scene is {\"name\": ..., \"file\": ...}");
    }
    // A non-object has already been reported above and has no members to walk.
    if (!item.is_object()) {
        return entry;
    }
    for (const auto& [member, field] : item.items()) {
        reader.push(member);
        if (member == "name") {
            codecFor<std::string>().read(field, &entry.name, reader);
            // The is_string tests keep a value of the wrong type to the codec's own fault, without
            // a second one about an empty name. An empty name is never put in the set.
            if (field.is_string() && entry.name.empty()) {
                reader.error("a scene needs a name");
            } else if (field.is_string() && !names.insert(entry.name).second) {
                reader.error("the scene \"" + entry.name + "\" is listed twice");
            }
        } else if (member == "file") {
            codecFor<std::string>().read(field, &entry.file, reader);
        } else if (member != "comment") {
            reader.error("unknown key \"" + member + "\" (a scene has name, file, comment)");
        }
        reader.pop();
    }
    return entry;
}

}  // namespace

std::optional<ContentManifest> ContentManifest::load(const std::filesystem::path& contentDirectory,
                                                     ContentFaults& faults) {
    // The caller's list may already hold faults, so only growth counts: with 2 before and 2 after,
    // the manifest is good.
    const std::size_t before = faults.size();
    ContentManifest manifest = read(contentDirectory, faults);
    if (faults.size() != before) {
        return std::nullopt;
    }
    return manifest;
}

ContentManifest ContentManifest::read(const std::filesystem::path& contentDirectory,
                                      ContentFaults& faults) {
    const std::string file = kFile;
    const Result<std::string> text = readWholeFile(contentDirectory / file, kContentJsonLimit);
    if (!text) {
        faults.add(file, "$", "the content manifest cannot be read: " + text.reason());
        return {};
    }
    const std::optional<Json> parsed = parseContentJson(*text, file, faults);
    if (!parsed) {
        return {};
    }
    const Json& document = *parsed;
    ContentReader reader(file, faults, nullptr);
    if (!document.is_object()) {
        reader.error(
            "the manifest is {\"scenes\": [{\"name\": ..., \"file\": ...}], \"firstScene\": ...}");
        return {};
    }
    ContentManifest manifest;
    std::set<std::string> names;
    for (const auto& [key, value] : document.items()) {
        reader.push(key);
        if (key == "scenes") {
            if (!value.is_array()) {
                reader.error("expected an array of scenes");
            }
            // The array test is repeated in the condition because an object also has a size, and
            // indexing it by number would be wrong.
            for (std::size_t i = 0; value.is_array() && i < value.size(); ++i) {
                reader.push(i);
                manifest.scenes.push_back(readScene(value[i], names, reader));
                reader.pop();
            }
        } else if (key == "firstScene") {
            codecFor<std::string>().read(value, &manifest.firstScene, reader);
        } else if (key != "comment") {
            reader.error("unknown key \"" + key +
                         "\" (the manifest has scenes, firstScene, comment)");
        }
        reader.pop();
    }
    // This waits until all members are read, since "firstScene" may stand before "scenes" in the
    // file. An empty string is treated like a missing key: with scenes Main and Shop listed, Main
    // becomes the first. With no scenes and no name, it stays empty.
    if (manifest.firstScene.empty() && !manifest.scenes.empty()) {
        manifest.firstScene = manifest.scenes.front().name;
    } else if (!manifest.firstScene.empty() && !names.count(manifest.firstScene)) {
        reader.push("firstScene");
        reader.error("\"" + manifest.firstScene + "\" is not one of the listed scenes");
        reader.pop();
    }
    return manifest;
}

bool buildSceneFile(Scene& scene, const std::string& file) {
    // Resolving first lets a path that cannot be found be logged with the scene's name before any
    // load is tried.
    AssetCache& cache = scene.runtime().system<AssetCache>();
    if (const Result<std::filesystem::path> found = cache.resolve(AssetCache::normalize(file));
        !found) {
        log::error("scene \"{}\": the scene file \"{}\" {}", scene.name(), file, found.reason());
        return false;
    }
    ContentFaults faults;
    const AssetCache::Result loaded = cache.load(file, typeid(Template), faults);
    faults.log();
    if (!loaded.asset) {
        log::error("scene \"{}\": {}", scene.name(), loaded.reason);
        return false;
    }
    // The cast from the untyped asset pointer relies on the load above having asked for
    // typeid(Template). The pointer is borrowed from loaded.asset, which keeps the template alive
    // until the function returns.
    const auto* parsed = static_cast<const Template*>(loaded.asset.get());
    if (!parsed->isScene()) {
        log::error("{}: $: the scene \"{}\" names a template file; a scene file has \"objects\"",
                   file, scene.name());
        return false;
    }
    // The load's faults are already logged; clearing them keeps a failed build from logging them
    // again.
    faults.clear();
    if (!parsed->buildInto(scene, faults)) {
        faults.log();
        return false;
    }
    return true;
}

void registerManifestScenes(Runtime& runtime, const ContentManifest& manifest) {
    for (const ContentManifest::SceneEntry& entry : manifest.scenes) {
        // The file name is copied into the closure, because the builder may run after the manifest
        // is gone.
        runtime.scenes().add(
            entry.name, [file = entry.file](Scene& scene) { return buildSceneFile(scene, file); });
    }
}

std::optional<ContentManifest> loadManifestScenes(Runtime& runtime) {
    ContentFaults faults;
    auto manifest = ContentManifest::load(runtime.options().contentDirectory, faults);
    faults.log();
    if (manifest) {
        registerManifestScenes(runtime, *manifest);
    }
    return manifest;
}

}  // namespace engine
