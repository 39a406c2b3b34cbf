/*
 * Loads one text table on first activation and serves lookups from it. LoadTable picks the file by
 * isChinese and passes its text through Parse and ToTable, and its result becomes isReady, which
 * gates GetLocalizedValue. The font functions do not depend on the load: they apply the language
 * rule anew on each call, so they work even when no table could be loaded.
 */
#include "framework/localization/localization_manager.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"

namespace torvin::localization {
namespace {

const auto registered =
    engine::registerComponent<LocalizationManager>("LocalizationManager")
        .field("defaultyLanguage", &LocalizationManager::defaultyLanguage)
        .field("localizationChineseSimplified", &LocalizationManager::localizationChineseSimplified)
        .field("localizationOthers", &LocalizationManager::localizationOthers)
        .field("fontChinese", &LocalizationManager::fontChinese)
        .field("fontOthers", &LocalizationManager::fontOthers);

}  // namespace

void LocalizationManager::onFirstActive() {
    isReady = LoadTable();
    triedLoading_ = true;
}

bool LocalizationManager::LoadTable() {
    const bool chinese = isChinese();
    const auto& file = chinese ? localizationChineseSimplified : localizationOthers;
    if (!file) {
        engine::log::error("{}: no table is set for {}; texts show their keys", name(),
                           chinese ? "Chinese" : "the other languages");
        return false;
    }
    const std::string& where = file->path;
    // Both stages write to one list and leave the table unset on failure, so the single check
    // below covers either and logs the faults together.
    engine::ContentFaults faults;
    const std::optional<LocalizationData> data = LocalizationData::Parse(file->text, where, faults);
    std::optional<LocalizationTable> table;
    if (data) {
        table = data->ToTable(where, faults);
    }
    if (!table) {
        faults.log();
        engine::log::error("{}: the localisation table is not loaded; texts show their keys",
                           where);
        return false;
    }
    // Reached only after both stages succeeded, so a failed load never leaves a partly filled
    // table behind.
    localizedText = std::move(*table);
    return true;
}

bool LocalizationManager::isChinese() const {
    return ResolvesToChinese(defaultyLanguage, DeviceIsSimplifiedChinese(runtime()));
}

// Returns a reference to one of the manager's own members, so it must not outlive the manager, and
// the pointer it refers to may be null.
const std::shared_ptr<const engine::FontFile>& LocalizationManager::font() const {
    return isChinese() ? fontChinese : fontOthers;
}

void LocalizationManager::ApplyFont(engine::TextLabel& label) const {
    const std::string family = engine::fontName(runtime(), font().get());
    if (!family.empty()) {
        label.setFont(family);
    }
}

std::string LocalizationManager::GetLocalizedValue(std::string_view key) const {
    if (isReady) {
        if (const auto found = localizedText.find(key); found != localizedText.end()) {
            return found->second;
        }
    }
    // Also the answer before the load has run, so a caller that asks too early gets the key and
    // has to ask again later to obtain the text.
    return std::string(key);
}

LocalizationManager* LocalizationManager::Find(const engine::Runtime& runtime) {
    return runtime.findFirst<LocalizationManager>();
}

}  // namespace torvin::localization
