// The preferences file (prefs.json) as a store reads it at its first use: any file leaves a
// working store, and what the store writes back reads again without a fault.
#include "engine/platform/preferences.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const std::filesystem::path& folder = fuzz::freshDataFolder();
    fuzz::writeFile(folder / engine::Preferences::kFileName, fuzz::text(data, size));
    {
        engine::Preferences store(folder);
        store.getInt("count");
        store.getFloat("volume");
        store.getString("name");
        store.setString("fuzz", "written");
        if (!store.flush()) {
            return 0;  // a damaged file it could not keep aside is left alone
        }
    }
    engine::Preferences again(folder);
    if (again.getString("fuzz") != "written" || again.hasUnflushedChanges()) {
        __builtin_trap();  // the store's own file did not read back whole
    }
    return 0;
}
