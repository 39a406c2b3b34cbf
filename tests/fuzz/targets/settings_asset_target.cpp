// The game's settings asset (a GameSettings record file, as the hub loads it), then the
// settings part of the content check over a folder that holds it.
#include "engine/content/asset_cache.h"
#include "framework/manager/game_settings.h"
#include "framework/manager/settings_check.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const std::filesystem::path& content = fuzz::contentCopy();
    fuzz::writeFile(content / "fuzz/settings.json", fuzz::text(data, size));
    {
        auto runtime = fuzz::makeRuntime(content);
        runtime->system<engine::AssetCache>().load<torvin::manager::GameSettings>(
            "fuzz/settings.json");
    }
    const std::filesystem::path& folder = fuzz::freshDataFolder();
    fuzz::writeFile(folder / "records/settings.json", fuzz::text(data, size));
    torvin::manager::checkSettingsFiles(folder);
    return 0;
}
