// A template file, loaded through the asset cache (parsed, checked, measured) and, when it
// loads, copied into the running scene twice and played for a few frames.
#include "engine/content/asset_cache.h"
#include "engine/content/template.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const std::filesystem::path& content = fuzz::contentCopy();
    fuzz::writeFile(content / "fuzz/template.json", fuzz::text(data, size));
    auto runtime = fuzz::makeRuntime(content);
    const auto loaded =
        runtime->system<engine::AssetCache>().load<engine::Template>("fuzz/template.json");
    if (loaded && !loaded->isScene()) {
        loaded->makeCopy(*runtime);
        loaded->makeCopy(*runtime);
        runtime->runFrames(3);
    }
    return 0;
}
