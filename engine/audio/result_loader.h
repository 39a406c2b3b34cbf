// The asset loaders of the audio module answer a `Result`; the asset registry still takes a
// loader that fills in a reason. This adapts one to the other, so each loader is written once
// in the result shape.
#pragma once

#include "engine/content/asset_types.h"
#include "engine/log/result.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Registers `load` for the asset type `A` under `name`, for files of the given endings.
template <class A>
void registerResultLoader(std::string name, std::vector<std::string> extensions,
                          Result<std::shared_ptr<const A>> (*load)(const std::filesystem::path&)) {
    registerAssetType<A>(
        std::move(name), std::move(extensions),
        [load](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<const A> {
            Result<std::shared_ptr<const A>> loaded = load(file);
            if (!loaded) {
                error = loaded.reason();
                return nullptr;
            }
            return std::move(loaded).value();
        });
}

}  // namespace engine
