// The content manifest (content/manifest.json): the build's scenes in order, whose position
// is their build number, and the scene the game starts in.
//
//   {"scenes": [{"name": "Main", "file": "scenes/main.json"}, ...], "firstScene": "Main"}
//
// "firstScene" may be left out: the first listed scene is the first one loaded.
#pragma once

#include "engine/content/content_fault.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Runtime;
class Scene;

struct ContentManifest {
    static constexpr const char* kFile = "manifest.json";

    struct SceneEntry {
        std::string name;
        std::string file;  // relative to content/
    };
    std::vector<SceneEntry> scenes;
    std::string firstScene;

    // Reads the manifest of a content folder; none, with the faults, when it is missing or wrong.
    static std::optional<ContentManifest> load(const std::filesystem::path& contentDirectory,
                                               ContentFaults& faults);
    // The same, answering whatever could be read even when there are faults (the content
    // check goes on to look at the scene files).
    static ContentManifest read(const std::filesystem::path& contentDirectory,
                                ContentFaults& faults);
};

// Adds every scene of the manifest to the runtime's scene list, in order, each built from
// its file when it is loaded.
void registerManifestScenes(Runtime& runtime, const ContentManifest& manifest);
// Reads the manifest of the runtime's content folder and registers its scenes; none, with
// the faults logged, when it cannot be read.
std::optional<ContentManifest> loadManifestScenes(Runtime& runtime);

// Builds the scene file `file` into a scene being loaded; false, with every fault logged,
// when it cannot (the runtime then keeps its current scene).
bool buildSceneFile(Scene& scene, const std::string& file);

}  // namespace engine
