/*
 * Registers an asset type for .json files whose loader reads the bytes up to the content size
 * limit, makes text of them and stores it with the file's path. Only a failed read or a failed
 * conversion to text is a fault here, reported against the document root "$".
 */
#include "framework/localization/localization_file.h"

#include "engine/content/asset_types.h"
#include "engine/content/content_fault.h"
#include "engine/content/text_asset.h"
#include "engine/platform/files.h"

#include <memory>

namespace torvin::localization {
namespace {

std::shared_ptr<const void> load(const engine::ContentFile& file, engine::ContentFaults& faults) {
    engine::Result<std::string> bytes = engine::readWholeFile(file.file, engine::kContentJsonLimit);
    if (!bytes) {
        faults.add(file.path, "$", bytes.reason());
        return nullptr;
    }
    std::string error;
    std::shared_ptr<engine::TextAsset> text =
        engine::TextAsset::fromBytes(std::move(*bytes), error);
    if (!text) {
        faults.add(file.path, "$", error);
        return nullptr;
    }
    // The text is moved out of the text asset rather than copied, so the asset must not be used
    // after this.
    return std::make_shared<const LocalizationFile>(
        LocalizationFile{file.path, std::move(text->text)});
}

// The lambda gives the registration a variable to initialise, which makes it run at static
// initialisation.
const bool registered = [] {
    engine::AssetType type;
    type.type = typeid(LocalizationFile);
    type.name = "localisation table";
    type.extensions = {".json"};
    type.loadContent = [](const engine::ContentFile& file, engine::AssetCache&,
                          engine::ContentFaults& faults) { return load(file, faults); };
    engine::registerAssetType(std::move(type));
    return true;
}();

}  // namespace
}  // namespace torvin::localization
