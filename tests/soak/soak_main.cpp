// stravo_soak: plays the levels of the build by their touch scripts (tools/scripts), over and
// over in one headless runtime, and samples the resident memory as it goes. A tool, not a
// test of the suite: tools/soak.sh builds and runs it.
//
//   stravo_soak PLAYS CONTENT_DIR SCRIPT_DIR
//
// Each play loads a level afresh, plays its script and the frames after it, so everything a
// level makes is made and destroyed PLAYS times. Memory is read from /proc/self/statm after
// every play. The run fails when the median of the last quarter of the samples is more than
// kGrowthAllowed above that of the second quarter (the first quarter warms the caches, the
// allocator and, under AddressSanitizer, its quarantine), or when a level stops loading.
// LeakSanitizer, in the sanitize build, reports what was never freed at the exit.
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "framework/manager/game_event.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// How far memory may rise from the second quarter of the run to the last, in bytes.
constexpr double kGrowthAllowed = 8.0 * 1024 * 1024;

struct Level {
    const char* scene;
    const char* script;
};
// The levels the scripts of tools/scripts were written for; each runs 420 frames.
constexpr Level kLevels[] = {{"Sandbox", "sandbox_shot"},
                             {"Rescue", "rescue_win"},
                             {"Boss", "boss_hit"},
                             {"Gunfight", "gunfight_return_fire"}};
constexpr int kFramesPerPlay = 420;

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double mebibytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stravo_soak PLAYS CONTENT_DIR SCRIPT_DIR\n");
        return 2;
    }
    const int plays = std::max(4, std::atoi(argv[1]));
    const std::filesystem::path scripts = argv[3];
    engine::log::clearSinks();

    std::vector<engine::TouchScript> played;
    for (const Level& level : kLevels) {
        auto script = engine::TouchScript::load(scripts / (std::string(level.script) + ".touch"));
        if (!script) {
            std::fprintf(stderr, "stravo_soak: %s\n", script.reason().c_str());
            return 2;
        }
        engine::TouchScript delayed;
        delayed.merge(*script, 1);  // the first frame loads the scene
        played.push_back(std::move(delayed));
    }

    engine::RuntimeOptions options;
    options.headless = true;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.contentDirectory = argv[2];
    engine::Runtime runtime(std::move(options));
    if (!engine::loadManifestScenes(runtime)) {
        std::fprintf(stderr, "stravo_soak: the manifest of %s does not load\n", argv[2]);
        return 2;
    }
    struct Wins : engine::Trackable {
        int count = 0;
    } wins;
    torvin::manager::GameEvent::LevelComplete.subscribe(wins, &wins, [&wins] { ++wins.count; });

    std::vector<double> samples;
    int failedLoads = 0;
    for (int play = 0; play < plays; ++play) {
        const std::size_t which = static_cast<std::size_t>(play) % std::size(kLevels);
        runtime.loadScene(kLevels[which].scene);
        runtime.system<engine::InputSystem>().play(played[which]);
        runtime.runFrames(kFramesPerPlay);
        if (runtime.currentScene().name() != kLevels[which].scene) {
            ++failedLoads;
        }
        samples.push_back(residentBytes());
        if ((play + 1) % 100 == 0) {
            std::printf("play %d: resident %.1f MiB\n", play + 1, mebibytes(samples.back()));
            std::fflush(stdout);
        }
    }
    torvin::manager::GameEvent::LevelComplete.unsubscribe(wins, &wins);

    const std::size_t quarter = samples.size() / 4;
    const double second = median({samples.begin() + static_cast<std::ptrdiff_t>(quarter),
                                  samples.begin() + static_cast<std::ptrdiff_t>(2 * quarter)});
    const double last =
        median({samples.end() - static_cast<std::ptrdiff_t>(quarter), samples.end()});
    const double peak = *std::max_element(samples.begin(), samples.end());
    std::printf(
        "soak: %d plays (%d frames each), %d levels won, %d loads failed; resident memory "
        "%.1f MiB after the first play, median %.1f MiB in the second quarter, %.1f MiB in the "
        "last, peak %.1f MiB\n",
        plays, kFramesPerPlay, wins.count, failedLoads, mebibytes(samples.front()),
        mebibytes(second), mebibytes(last), mebibytes(peak));
    if (failedLoads > 0 || last - second > kGrowthAllowed) {
        std::printf("soak: FAILED (%s)\n",
                    failedLoads > 0 ? "a level did not load" : "resident memory kept growing");
        return 1;
    }
    return 0;
}
