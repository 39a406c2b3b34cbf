// The content manifest, read as the game reads it at start, then its first scene loaded.
#include "engine/content/manifest.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const std::filesystem::path& content = fuzz::contentCopy();
    const std::filesystem::path manifest = content / engine::ContentManifest::kFile;
    fuzz::writeFile(manifest, fuzz::text(data, size));
    auto runtime = fuzz::makeRuntime(content);
    if (const auto loaded = engine::loadManifestScenes(*runtime);
        loaded && !loaded->scenes.empty()) {
        runtime->loadScene(0);
        runtime->runFrames(2);
    }
    return 0;
}
