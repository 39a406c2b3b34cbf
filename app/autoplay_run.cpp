/*
 * Plays the game by machine in two phases, proof and then play. proveForAutoplay collects the
 * distinct level templates of the settings and has the solver look for a winning path through
 * them. The resulting proofs feed both autoplayOptions, which sets the length and pace of a run,
 * and runAutoplayHeadless, which drives the frames itself until the autoplay ends, a stop is asked
 * for or the frame limit is reached. Progress goes to standard output, flushed after each report;
 * the reason for a bad end goes to standard error and shows in the exit code.
 */
#include "app/autoplay_run.h"

#include "app/stop_request.h"
#include "engine/content/asset_cache.h"
#include "engine/scene/runtime.h"
#include "framework/manager/game_settings.h"
#include "framework/manager/torvin_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using stravo::core::AutoplayLevel;

// The settings asset the boot scene's hub holds.
constexpr std::string_view kSettingsFile = "records/game_settings.json";

// Frames a headless autoplay may run in all: far beyond any catalogue played through.
constexpr std::size_t kMaxHeadlessFrames = 1000000;

// The level templates of the settings' categories, each once, in catalogue order, read on a
// runtime of their own that is gone again before any trial's is made.
engine::Result<std::vector<std::string>> levelTemplates(
    const stravo::core::RuntimeFactory& makeRuntime) {
    // The paths are copied out as strings, so the answer holds nothing of this runtime, which is
    // destroyed on return, after the settings loaded from it.
    const std::unique_ptr<engine::Runtime> runtime = makeRuntime();
    const auto settings =
        runtime->system<engine::AssetCache>().load<torvin::manager::GameSettings>(kSettingsFile);
    if (!settings) {
        return engine::fail(
            fmt::format("the settings \"{}\" cannot be read (see the log)", kSettingsFile));
    }
    std::vector<std::string> paths;
    for (const torvin::manager::CategoryInfo& category : settings->gameCategory) {
        for (const auto& level : category.levelObjects) {
            // Empty entries are passed over, and the search through the paths kept so far
            // preserves first-seen order: templates A, B, A give A, B.
            if (level && std::find(paths.begin(), paths.end(), level->path()) == paths.end()) {
                paths.push_back(level->path());
            }
        }
    }
    return paths;
}

void printLevel(const AutoplayLevel& level) {
    // Level and category count from 0 in the code and from 1 in print: level 0 of category 2 reads
    // "level 1 of category 3".
    std::printf("level %d of category %d (%s): %s, %d %s, +%d coins\n", level.level + 1,
                level.category + 1, level.levelTemplate.c_str(),
                std::string(level.outcomeName()).c_str(), level.tries,
                level.tries == 1 ? "try" : "tries", level.coins);
    std::fflush(stdout);
}

void printTotals(const stravo::core::Autoplay& autoplay) {
    int won = 0;
    int skipped = 0;
    int coins = 0;
    for (const AutoplayLevel& level : autoplay.levels()) {
        // Coins are added whatever the outcome, while a level neither won nor skipped would show
        // only in the number played.
        won += level.outcome == AutoplayLevel::Outcome::Won ? 1 : 0;
        skipped += level.outcome == AutoplayLevel::Outcome::Skipped ? 1 : 0;
        coins += level.coins;
    }
    // The balance is the hub's currency 0, not the sum above; without a hub it prints as 0.
    torvin::manager::TorvinManager* hub = torvin::manager::TorvinManager::instance();
    std::printf("autoplay: %zu levels played, %d won, %d skipped; %d coins earned, balance %d\n",
                autoplay.levels().size(), won, skipped, coins, hub ? hub->GetCurrency(0) : 0);
    std::fflush(stdout);
}

}  // namespace

engine::Result<stravo::core::LevelProofs> proveForAutoplay(
    const Options& options, const stravo::core::RuntimeFactory& makeRuntime) {
    std::printf("autoplay: finding a winning path for each level template...\n");
    std::fflush(stdout);
    const engine::Result<std::vector<std::string>> templates = levelTemplates(makeRuntime);
    if (!templates) {
        return templates.failure();
    }
    stravo::core::SolverOptions solver;
    solver.seed = options.seed;
    return stravo::core::proveLevelTemplates(
        makeRuntime, *templates, solver,
        [](const std::string& levelTemplate, const stravo::core::LevelProof& proof) {
            // The callback only reports: a template that is not won does not make the whole call
            // fail, unlike settings that cannot be read.
            if (proof.won) {
                std::printf("  %s (%s): won with %zu of %d bullets\n", levelTemplate.c_str(),
                            proof.level.c_str(), proof.shots.size(), proof.magazine);
            } else {
                std::printf("  %s (%s): NOT WON (%s); the autoplay will skip it\n",
                            levelTemplate.c_str(), proof.level.c_str(), proof.reason.c_str());
            }
            std::fflush(stdout);
        });
}

stravo::core::AutoplayOptions autoplayOptions(const Options& options, bool window,
                                              const stravo::core::LevelProofs& proofs) {
    stravo::core::AutoplayOptions autoplay;
    autoplay.levels = options.autoplayLevels;
    if (window) {
        autoplay.settleFrames = 45;  // about three quarters of a second on each screen
        // At the same 60 frames a second, 7200 frames are two minutes.
        autoplay.stuckFrames = 7200;
    } else {
        // Headless, a count of 0 becomes the number of proofs, so 12 proofs give 12 levels; in the
        // window the 0 is passed on as it is.
        if (autoplay.levels == 0) {
            autoplay.levels = static_cast<int>(proofs.size());
        }
    }
    autoplay.levelEnded = printLevel;
    return autoplay;
}

int runAutoplayHeadless(const Options& options, engine::Runtime& runtime,
                        const stravo::core::LevelProofs& proofs) {
    stravo::core::Autoplay autoplay(runtime, proofs, autoplayOptions(options, false, proofs));
    std::size_t frames = 0;
    while (!autoplay.done() && !stopRequested() && frames < kMaxHeadlessFrames) {
        // Goes ahead of runFrame so that what the autoplay does for a frame is in place when that
        // frame runs.
        autoplay.beforeFrame();
        runtime.runFrame();
        ++frames;
    }
    printTotals(autoplay);
    // Tested before done(), so a fault is reported with its own reason even if the autoplay also
    // counts as done.
    if (!autoplay.status()) {
        std::fprintf(stderr, "stravo: autoplay: %s\n", autoplay.status().reason().c_str());
        return 1;
    }
    // Without a fault, an unfinished run was cut short by a stop request, which answers 2, or by
    // the frame limit, which answers 1.
    if (!autoplay.done()) {
        std::fprintf(stderr, "stravo: autoplay: stopped after %zu frames\n", frames);
        return stopRequested() ? 2 : 1;
    }
    return 0;
}

}  // namespace app
