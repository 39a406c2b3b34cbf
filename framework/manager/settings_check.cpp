#include "framework/manager/settings_check.h"

#include "engine/content/asset_cache.h"
#include "engine/scene/runtime.h"
#include "framework/manager/custom_settings.h"
#include "framework/manager/game_settings.h"
#include "framework/utils/content_json_files.h"

#include <string>
#include <string_view>

namespace torvin::manager {
namespace {

bool isRecordOf(const engine::Json& document, std::string_view type) {
    if (!document.is_object()) {
        return false;
    }
    const auto record = document.find("record");
    return record != document.end() && record->is_string() && record->get<std::string>() == type;
}

void checkSwitches(engine::AssetCache& cache, const std::string& file,
                   engine::ContentFaults& faults) {
    engine::ContentFaults ignored;  // a record that does not load is the engine check's
    const engine::AssetCache::Result loaded = cache.load(file, typeid(GameSettings), ignored);
    if (!loaded.asset) {
        return;
    }
    const auto& settings = *static_cast<const GameSettings*>(loaded.asset.get());
    if (engine::Status built = settings.Init(); !built) {
        faults.add(file, "$.fields.switchers", built.reason());
    }
}

}  // namespace

std::vector<engine::ContentFault> checkSettingsFiles(const std::filesystem::path& directory) {
    engine::ContentFaults faults;
    engine::RuntimeOptions options;
    options.contentDirectory = directory;
    options.headless = true;
    engine::Runtime runtime(std::move(options));
    engine::AssetCache& cache = runtime.system<engine::AssetCache>();

    for (const std::string& name : utils::contentJsonFiles(directory)) {
        const std::optional<utils::ContentJsonFile> file = utils::readContentJson(directory, name);
        if (!file) {
            continue;
        }
        if (name == CustomSettings::settingsFile) {
            (void)CustomSettings::Parse(file->text, name, faults);
        } else if (isRecordOf(file->document, "GameSettings")) {
            checkSwitches(cache, name, faults);
        }
    }
    return faults.list();
}

}  // namespace torvin::manager
