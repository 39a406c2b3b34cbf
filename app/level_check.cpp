/*
 * Proves that levels can be won and turns the result into an exit status. runLevelCheck takes its
 * list from levelsToCheck, then has the solver prove one level after another, printing each
 * verdict as it comes. A won level that teaches a curve is tried again with straight lines alone,
 * and its winning script is saved if a folder was given. Levels that fail are collected and the
 * loop goes on, so one run names them all at the end.
 */
#include "app/level_check.h"

#include "app/stop_request.h"
#include "core/solver/level_source.h"
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/scene/runtime.h"
#include "framework/manager/game_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace app {
namespace {

// The settings asset the game plays, as the boot scene's hub names it.
constexpr std::string_view kGameSettingsFile = "records/game_settings.json";

// The levels to prove: those named, or every level of the settings' categories (each scene
// once, however often its template is listed).
engine::Result<std::vector<std::string>> levelsToCheck(
    const Options& options, const stravo::core::RuntimeFactory& makeRuntime) {
    // Named levels are taken as given, repeats included, without making a runtime or reading the
    // settings.
    if (!options.checkLevels.empty()) {
        return options.checkLevels;
    }
    // Must outlive the cache reference and the settings below; the scene names are copied out
    // before it goes.
    std::unique_ptr<engine::Runtime> runtime = makeRuntime();
    engine::AssetCache& content = runtime->system<engine::AssetCache>();
    engine::ContentFaults faults;
    const std::optional<engine::ContentManifest> manifest =
        engine::ContentManifest::load(content.root(), faults);
    // The faults are logged here because the message answered only points back to them.
    if (!manifest) {
        faults.log();
        return engine::fail("the content manifest cannot be read (see above)");
    }
    const auto settings = content.load<torvin::manager::GameSettings>(kGameSettingsFile);
    if (!settings) {
        return engine::fail(
            fmt::format("the settings \"{}\" cannot be read (see above)", kGameSettingsFile));
    }
    const auto levels = stravo::core::settingsLevels(*settings, *manifest);
    if (!levels) {
        return engine::fail(fmt::format("{}: {}", kGameSettingsFile, levels.reason()));
    }
    std::vector<std::string> scenes;
    for (const stravo::core::SettingsLevel& level : *levels) {
        // Keeps the first mention of a scene, so the levels are checked in the order of the
        // settings.
        if (std::find(scenes.begin(), scenes.end(), level.scene) == scenes.end()) {
            scenes.push_back(level.scene);
        }
    }
    // An empty list would otherwise pass the check with "every level checked can be won (0)".
    if (scenes.empty()) {
        return engine::fail(fmt::format("the settings \"{}\" have no category", kGameSettingsFile));
    }
    return scenes;
}

engine::Status saveScript(const std::filesystem::path& folder,
                          const stravo::core::LevelProof& proof) {
    std::error_code error;
    // With an error code the call does not throw; a failure is reported below, together with one
    // of the file itself.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / (proof.level + ".touch");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << proof.script();
    // Closing flushes what is still buffered, so a write that fails only at the end is seen by the
    // test below.
    out.close();
    if (error || !out) {
        return engine::fail(fmt::format("the winning script of {} cannot be written to {}",
                                        proof.level, file.string()));
    }
    return {};
}

// For a won level marked as teaching a curve: whether straight lines alone win it too (a
// fault of the level). Prints the verdict.
engine::Result<bool> straightShotsWin(const stravo::core::RuntimeFactory& makeRuntime,
                                      const stravo::core::LevelProof& proof,
                                      stravo::core::SolverOptions solver) {
    // The options came by value, so the caller's solver keeps its setting for the levels that
    // follow.
    solver.straightOnly = true;
    const engine::Result<stravo::core::LevelProof> straight =
        stravo::core::proveLevel(makeRuntime, proof.level, solver);
    // A failure means the question could not be answered, which the caller must tell apart from
    // the answer false.
    if (!straight) {
        return straight.failure();
    }
    if (straight->won) {
        std::printf("%s: WON BY STRAIGHT SHOTS though it teaches a curve (%zu of %d bullets)\n",
                    proof.level.c_str(), straight->shots.size(), straight->magazine);
    } else {
        std::printf("%s: needs a curve: straight lines alone do not win it (%zu tried: %s)\n",
                    proof.level.c_str(), straight->tried, straight->reason.c_str());
    }
    std::fflush(stdout);
    return straight->won;
}

void printProof(const stravo::core::LevelProof& proof) {
    // goodShare() is a fraction, so 0.25 prints as 25%.
    const std::string tried =
        fmt::format("tried {} candidate paths, {} did their shot's job ({:.0f}%)", proof.tried,
                    proof.good, proof.goodShare() * 100.0);
    if (proof.won) {
        std::printf("%s: won with %zu of %d bullets; %s\n", proof.level.c_str(), proof.shots.size(),
                    proof.magazine, tried.c_str());
        // The script is printed whether or not it is also saved, and through fputs, so a percent
        // sign in it would not be read as a format.
        std::fputs(proof.script().c_str(), stdout);
    } else {
        std::printf("%s: NOT WON: %s; %s\n", proof.level.c_str(), proof.reason.c_str(),
                    tried.c_str());
    }
    std::fflush(stdout);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        // The separator goes in front of all names but the first: a, b, c give "a, b, c", and an
        // empty list gives an empty text.
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

}  // namespace

// Answers 0 when all levels pass, 1 when one is not won or a curve level falls to straight shots,
// and 2 when the levels cannot be listed, the run is stopped or a script cannot be saved.
int runLevelCheck(const Options& options, const stravo::core::RuntimeFactory& makeRuntime) {
    const engine::Result<std::vector<std::string>> levels = levelsToCheck(options, makeRuntime);
    if (!levels) {
        std::fprintf(stderr, "stravo: %s\n", levels.reason().c_str());
        return 2;
    }
    stravo::core::SolverOptions solver;
    solver.seed = options.seed;
    solver.straightOnly = options.straightOnly;
    std::vector<std::string> unwon;
    std::vector<std::string> straightWins;
    int status = 0;
    for (const std::string& level : *levels) {
        // Looked at between levels; a stop leaves at once with 2, without the closing lists of
        // failed levels.
        if (stopRequested()) {
            std::fprintf(stderr, "stravo: stopped by %s before %s\n", stopSignalName(),
                         level.c_str());
            return 2;
        }
        const engine::Result<stravo::core::LevelProof> proof =
            stravo::core::proveLevel(makeRuntime, level, solver);
        // A proof that could not be carried out counts as a level not won, and the rest are still
        // checked.
        if (!proof) {
            std::printf("%s: NOT WON: %s\n", level.c_str(), proof.reason().c_str());
            unwon.push_back(level);
            continue;
        }
        printProof(*proof);
        if (!proof->won) {
            unwon.push_back(level);
            continue;
        }
        // With straight lines asked for from the start, the proof just made was already a straight
        // one, so a second would only repeat it.
        if (proof->teachesCurve && !options.straightOnly) {
            const engine::Result<bool> straight = straightShotsWin(makeRuntime, *proof, solver);
            // A check that fails to run counts against the level just as a straight win does, so
            // it cannot pass unnoticed.
            if (!straight || *straight) {
                if (!straight) {
                    std::printf("%s: the straight-line check failed: %s\n", level.c_str(),
                                straight.reason().c_str());
                }
                straightWins.push_back(level);
            }
        }
        // Only won levels get this far, so there is a winning script to save, even for a level
        // listed as a straight win.
        if (!options.scriptsDir.empty()) {
            if (const engine::Status saved = saveScript(options.scriptsDir, *proof); !saved) {
                std::fprintf(stderr, "stravo: %s\n", saved.reason().c_str());
                // Remembered rather than returned, so the remaining levels are still proved.
                status = 2;
            }
        }
    }
    if (!straightWins.empty()) {
        std::printf("levels meant to teach a curve that straight shots win: %s\n",
                    joined(straightWins).c_str());
    }
    if (!unwon.empty()) {
        std::printf("levels that cannot be won: %s\n", joined(unwon).c_str());
    }
    // A failed level outweighs an unsaved script: with both, the answer is 1 and not 2.
    if (!unwon.empty() || !straightWins.empty()) {
        return 1;
    }
    std::printf("every level checked can be won (%zu)\n", levels->size());
    // Still 2 here if all levels passed but a script could not be written.
    return status;
}

}  // namespace app
