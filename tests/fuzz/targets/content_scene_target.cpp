// A scene file, loaded as the game loads a scene of its build, then played for a few frames.
//
// The file sits beside the project's content (a copy of it), so it can place the real
// templates and name the real pictures and sounds.
#include "engine/content/manifest.h"
#include "engine/scene/scene.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const std::filesystem::path& content = fuzz::contentCopy();
    fuzz::writeFile(content / "fuzz/scene.json", fuzz::text(data, size));
    auto runtime = fuzz::makeRuntime(content);
    runtime->scenes().add("Fuzz", [](engine::Scene& scene) {
        return engine::buildSceneFile(scene, "fuzz/scene.json");
    });
    if (runtime->loadScene("Fuzz")) {
        runtime->runFrames(3);
    }
    return 0;
}
