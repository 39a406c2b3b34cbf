// The `stravo` executable: the game in a window, or headless for tests and tools.
#include "app/autoplay_run.h"
#include "app/content_tools.h"
#include "app/level_check.h"
#include "app/options.h"
#include "app/script_run.h"
#include "app/stop_request.h"
#include "app/window_mode.h"
#include "engine/content/font_file.h"
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/platform/data_directory.h"
#include "engine/platform/desktop_activity.h"
#include "engine/platform/web_service.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "engine/scene/type_registry.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The persistent data folder: --data-dir, or the user's default one.
std::filesystem::path dataDirectoryOf(const app::Options& options) {
    std::filesystem::path folder = options.dataDir.empty() ? engine::defaultDataDirectory()
                                                           : std::filesystem::path(options.dataDir);
    if (folder.empty()) {
        engine::log::error(
            "no data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir); "
            "nothing will be kept after this run");
    }
    return folder;
}

// What every mode's runtime takes from the command line, with `dataDirectory` as its
// persistent data folder ("" keeps nothing).
engine::RuntimeOptions runtimeOptionsOf(const app::Options& options,
                                        const std::filesystem::path& dataDirectory) {
    engine::RuntimeOptions runtimeOptions;
    runtimeOptions.seed = options.seed;
    runtimeOptions.dataDirectory = dataDirectory;
    runtimeOptions.contentDirectory = app::contentDirectory(options);
    runtimeOptions.fontSearchPaths = engine::desktopFontFolders();
    runtimeOptions.systemLanguage = options.language;
    // A window shows the ad card for the player to close; headless, a video is watched.
    const engine::DesktopAdEnding ending = options.adEnding.value_or(
        options.headless ? engine::DesktopAdEnding::Watched : engine::DesktopAdEnding::Player);
    runtimeOptions.nativeActivity = [ending](engine::NativeBridge& bridge) {
        return std::make_unique<engine::DesktopActivity>(bridge, ending);
    };
    return runtimeOptions;
}

// A headless runtime on a fixed 1/60 s frame step, its screen the size of --size.
std::unique_ptr<engine::Runtime> makeHeadlessRuntime(const app::Options& options,
                                                     engine::RuntimeOptions runtimeOptions) {
    runtimeOptions.headless = true;
    runtimeOptions.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    auto runtime = std::make_unique<engine::Runtime>(std::move(runtimeOptions));
    // The screen a window of --size would show: the interface lays out for it and the
    // camera's rays go through it. Made first, so the camera has it before any input.
    runtime->system<engine::Screen>().setSize({options.width, options.height});
    return runtime;
}

// Lets only errors through to the console: the level check prints its own report, and the
// thousands of trials it plays would bury it under their information lines.
class ConsoleErrorSink : public engine::LogSink {
public:
    void write(engine::LogLevel level, std::string_view text) override {
        if (level == engine::LogLevel::Error) {
            console_.write(level, text);
        }
    }

private:
    engine::ConsoleSink console_;
};

int runHeadless(const app::Options& options, const stravo::core::LevelProofs* autoplay) {
    const std::unique_ptr<engine::Runtime> made =
        makeHeadlessRuntime(options, runtimeOptionsOf(options, dataDirectoryOf(options)));
    engine::Runtime& runtime = *made;
    int status = 0;

    // The scene (the manifest's first, or --scene) loads at the end of the first frame.
    const auto manifest = engine::loadManifestScenes(runtime);
    if (!manifest) {
        status = 1;
    }
    const std::string scene = !options.scene.empty() ? options.scene
                              : manifest             ? manifest->firstScene
                                                     : std::string();
    if (!scene.empty() && !runtime.loadScene(scene)) {
        return 1;
    }
    if (autoplay) {
        return app::runAutoplayHeadless(options, runtime, *autoplay);
    }
    // --frames is never negative; a script's length is a count of any size.
    std::size_t frames = static_cast<std::size_t>(options.frames.value_or(1));
    std::optional<app::ScriptOutcome> outcome;
    if (!options.script.empty()) {
        const engine::Result<std::size_t> scripted = app::playScript(runtime, options);
        if (!scripted) {
            std::fprintf(stderr, "stravo: %s\n", scripted.reason().c_str());
            return 2;
        }
        frames = std::max(frames, *scripted);
        outcome.emplace();
    }
    // A headless frame stands for 1/60 s to the network too: while a transfer is under way, each
    // frame waits up to that long for news of it. N frames give the servers the time N frames
    // of play would, however fast the frames themselves run; without transfers nothing waits.
    auto& web = runtime.system<engine::WebService>();
    std::size_t frame = 0;
    for (; frame < frames && !app::stopRequested(); ++frame) {
        runtime.runFrame();
        if (web.underWayCount() > 0) {
            web.waitForActivity(std::chrono::milliseconds(16));
        }
    }
    if (app::stopRequested()) {
        engine::log::info("stopping after {} frames: {}", frame, app::stopSignalName());
        frames = frame;
    }
    const glm::ivec2 screen = runtime.system<engine::Screen>().size();
    engine::log::info("ran {} frames headless at {}x{}", frames, screen.x, screen.y);
    if (outcome) {
        outcome->report();
        // A control tap that found no control stopped the script: the run did not play it.
        if (!runtime.system<engine::InputSystem>().scriptStatus()) {
            status = 1;
        }
    }
    // The start scene may have handed over to another (the boot scene loads the main scene):
    // it failed only when the runtime is still in the unnamed scene it began with.
    if (!scene.empty() && frames > 0 && runtime.currentScene().buildNumber() < 0) {
        engine::log::error("the scene \"{}\" did not load", scene);
        status = 1;
    }
    if (!options.dumpFile.empty()) {
        if (const engine::Status dumped = app::writeDump(runtime, options.dumpFile); !dumped) {
            std::fprintf(stderr, "stravo: %s\n", dumped.reason().c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const engine::Result<app::Options> parsed = app::parseOptions(arguments);
    if (!parsed) {
        std::fprintf(stderr, "stravo: %s\n", parsed.reason().c_str());
        return 2;
    }
    const app::Options& options = *parsed;
    if (options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    // A type refused at start-up would read content through the wrong type's fields.
    if (const engine::Status types = engine::TypeRegistry::instance().status(); !types) {
        std::fprintf(stderr, "stravo: the type registry refused registrations:\n%s\n",
                     types.reason().c_str());
        return 2;
    }
    if (options.checkLevelsMode || options.autoplay) {
        engine::log::addSink(std::make_shared<ConsoleErrorSink>());
    } else {
        engine::log::addSink(std::make_shared<engine::ConsoleSink>());
    }
    if (!options.logFile.empty()) {
        auto file = engine::FileSink::open(options.logFile);
        if (!file) {
            std::fprintf(stderr, "stravo: %s\n", file.reason().c_str());
            return 2;
        }
        engine::log::addSink(std::move(*file));
    }
    if (options.checkContent) {
        return app::runContentCheck(options.checkDir.empty()
                                        ? app::contentDirectory(options)
                                        : std::filesystem::path(options.checkDir));
    }
    // From here on a SIGINT or SIGTERM ends the run between frames, with a full teardown.
    app::listenForStopRequests();
    if (options.checkLevelsMode) {
        // Trials keep nothing: no preferences or save of the player's are touched.
        return app::runLevelCheck(options, [&options] {
            return makeHeadlessRuntime(options, runtimeOptionsOf(options, {}));
        });
    }
    const auto solverRuntime = [&options] {
        return makeHeadlessRuntime(options, runtimeOptionsOf(options, {}));
    };
    std::optional<stravo::core::LevelProofs> proofs;
    if (options.autoplay) {
        // Found before the game's runtime is made: no two runtimes live at once.
        engine::Result<stravo::core::LevelProofs> proved =
            app::proveForAutoplay(options, solverRuntime);
        if (!proved) {
            std::fprintf(stderr, "stravo: autoplay: %s\n", proved.reason().c_str());
            return 2;
        }
        proofs = std::move(*proved);
    }
    const stravo::core::LevelProofs* autoplay = proofs ? &*proofs : nullptr;
    if (options.headless) {
        return runHeadless(options, autoplay);
    }
    app::FrameDriverFactory driver;
    if (autoplay) {
        driver = [&options, autoplay](engine::Runtime& runtime) -> app::FrameDriver {
            auto player = std::make_shared<stravo::core::Autoplay>(
                runtime, *autoplay, app::autoplayOptions(options, true, *autoplay));
            return [player] {
                player->beforeFrame();
                if (player->done() && !player->status()) {
                    std::fprintf(stderr, "stravo: autoplay: %s\n",
                                 player->status().reason().c_str());
                }
                return !player->done();
            };
        };
    }
    return app::runWindow(options, runtimeOptionsOf(options, dataDirectoryOf(options)), driver);
}
