// The promotion entry (a SpreadConfig record, as the settings name it).
#include "engine/content/asset_cache.h"
#include "framework/spread/spread_config.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const std::filesystem::path& content = fuzz::contentCopy();
    fuzz::writeFile(content / "fuzz/spread.json", fuzz::text(data, size));
    auto runtime = fuzz::makeRuntime(content);
    runtime->system<engine::AssetCache>().load<torvin::spread::SpreadConfig>("fuzz/spread.json");
    return 0;
}
