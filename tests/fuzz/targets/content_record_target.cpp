// A record file of any registered record type: the type the file names is the one asked
// for, so every record kind the game reads (settings, ads, promotion, rewards...) is reached.
#include "engine/content/asset_cache.h"
#include "engine/content/content_json.h"
#include "engine/scene/type_registry.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    // The type to ask for: the one the file names when it names a record type, else a
    // record type of the game, so a file naming nothing known still reaches the loader.
    std::type_index asked = typeid(void);
    engine::ContentFaults ignored;
    if (const auto value = engine::parseContentJson(fuzz::text(data, size), "fuzz", ignored);
        value && value->is_object() && value->contains("record") &&
        (*value)["record"].is_string()) {
        const engine::TypeInfo* named =
            engine::TypeRegistry::instance().find((*value)["record"].get<std::string>());
        if (named && !named->isComponent) {
            asked = named->type;
        }
    }
    if (asked == typeid(void)) {
        const engine::TypeInfo* settings = engine::TypeRegistry::instance().find("GameSettings");
        if (!settings) {
            __builtin_trap();  // the game's records are not linked in: the harness is broken
        }
        asked = settings->type;
    }
    const std::filesystem::path& content = fuzz::contentCopy();
    fuzz::writeFile(content / "fuzz/record.json", fuzz::text(data, size));
    auto runtime = fuzz::makeRuntime(content);
    engine::ContentFaults faults;
    const engine::AssetCache::Result loaded =
        runtime->system<engine::AssetCache>().load("fuzz/record.json", asked, faults);
    if (!loaded.asset && loaded.reason.empty()) {
        __builtin_trap();  // no record and no reason why
    }
    return 0;
}
