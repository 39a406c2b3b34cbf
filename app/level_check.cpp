#include "app/level_check.h"

#include "app/stop_request.h"
#include "core/level/level_order.h"
#include "engine/content/asset_cache.h"
#include "engine/scene/runtime.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

// The level order file: the levels a check without names proves.
constexpr std::string_view kLevelOrderFile = "levels/order.json";

// The levels to prove: those named, or every level of the order.
engine::Result<std::vector<std::string>> levelsToCheck(
    const Options& options, const stravo::core::RuntimeFactory& makeRuntime) {
    if (!options.checkLevels.empty()) {
        return options.checkLevels;
    }
    std::unique_ptr<engine::Runtime> runtime = makeRuntime();
    const auto order =
        runtime->system<engine::AssetCache>().load<stravo::core::LevelOrder>(kLevelOrderFile);
    if (!order) {
        return engine::fail(
            fmt::format("the level order \"{}\" cannot be read (see above)", kLevelOrderFile));
    }
    if (order->m_scenes.empty()) {
        return engine::fail(fmt::format("the level order \"{}\" lists no level", kLevelOrderFile));
    }
    return order->m_scenes;
}

engine::Status saveScript(const std::filesystem::path& folder,
                          const stravo::core::LevelProof& proof) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / (proof.level + ".touch");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << proof.script();
    out.close();
    if (error || !out) {
        return engine::fail(fmt::format("the winning script of {} cannot be written to {}",
                                        proof.level, file.string()));
    }
    return {};
}

void printProof(const stravo::core::LevelProof& proof) {
    const std::string tried =
        fmt::format("tried {} candidate paths, {} did their shot's job ({:.0f}%)", proof.tried,
                    proof.good, proof.goodShare() * 100.0);
    if (proof.won) {
        std::printf("%s: won with %zu of %d bullets; %s\n", proof.level.c_str(), proof.shots.size(),
                    proof.magazine, tried.c_str());
        std::fputs(proof.script().c_str(), stdout);
    } else {
        std::printf("%s: NOT WON: %s; %s\n", proof.level.c_str(), proof.reason.c_str(),
                    tried.c_str());
    }
    std::fflush(stdout);
}

}  // namespace

int runLevelCheck(const Options& options, const stravo::core::RuntimeFactory& makeRuntime) {
    const engine::Result<std::vector<std::string>> levels = levelsToCheck(options, makeRuntime);
    if (!levels) {
        std::fprintf(stderr, "stravo: %s\n", levels.reason().c_str());
        return 2;
    }
    stravo::core::SolverOptions solver;
    solver.seed = options.seed;
    std::vector<std::string> unwon;
    int status = 0;
    for (const std::string& level : *levels) {
        if (stopRequested()) {
            std::fprintf(stderr, "stravo: stopped by %s before %s\n", stopSignalName(),
                         level.c_str());
            return 2;
        }
        const engine::Result<stravo::core::LevelProof> proof =
            stravo::core::proveLevel(makeRuntime, level, solver);
        if (!proof) {
            std::printf("%s: NOT WON: %s\n", level.c_str(), proof.reason().c_str());
            unwon.push_back(level);
            continue;
        }
        printProof(*proof);
        if (!proof->won) {
            unwon.push_back(level);
        } else if (!options.scriptsDir.empty()) {
            if (const engine::Status saved = saveScript(options.scriptsDir, *proof); !saved) {
                std::fprintf(stderr, "stravo: %s\n", saved.reason().c_str());
                status = 2;
            }
        }
    }
    if (!unwon.empty()) {
        std::string names;
        for (const std::string& level : unwon) {
            names += (names.empty() ? "" : ", ") + level;
        }
        std::printf("levels that cannot be won: %s\n", names.c_str());
        return 1;
    }
    std::printf("every level checked can be won (%zu)\n", levels->size());
    return status;
}

}  // namespace app
