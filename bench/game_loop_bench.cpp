// The game loop as a player meets it: from the start to the main screen's first interactive
// frame, and from the play tap to the level's first frame, headless and in a window (under
// Xvfb where there is no display), with the resident memory once the level is up.
//
// "Our own work" is what the game does, not what it waits for: the loading screen fills its
// bar for a chosen time (maxDuration), so its frames between its first one and its request
// of the boot scene are left out of the start figure; everything else from the runtime's
// creation on is in it (content read and parsed, scenes built, the hub and its services
// started, every frame drawn in the window). The clock is a fixed 1/60 s step, so no frame
// waits for time to pass. The window is opened once, outside the figures.
#include "bench/bench_window.h"
#include "core/autoplay/autoplay.h"
#include "engine/content/font_file.h"
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/platform/desktop_activity.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"
#include "framework/loading/loading_controller.h"
#include "framework/ui/game_canvas_controller.h"
#include "framework/ui/main_canvas_controller.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
// Frames a phase may take before the benchmark gives up: far more than any needs.
constexpr int kMaxFrames = 2000;

// The resident memory of this process, in megabytes (0 where /proc does not tell).
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0.0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0.0;
}

// One start of the game: a runtime as `stravo` makes it (a fresh data folder, the desktop
// host), drawing into `window` when there is one.
class GameStart {
public:
    GameStart(engine::Window* window, const std::filesystem::path& data) : window_(window) {
        engine::RuntimeOptions options;
        options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
        options.contentDirectory = STRAVO_BENCH_CONTENT_DIR;
        options.fontSearchPaths = engine::desktopFontFolders();
        options.dataDirectory = data;
        options.headless = window == nullptr;
        options.nativeActivity = [](engine::NativeBridge& bridge) {
            return std::make_unique<engine::DesktopActivity>(bridge);
        };
        runtime_ = std::make_unique<engine::Runtime>(std::move(options));
        if (window_) {
            auto& render = runtime_->system<engine::RenderSystem>();
            attached_ = render.attach(*window_);
            render.addOverlay(runtime_->system<engine::UiSystem>());
        } else {
            runtime_->system<engine::Screen>().setSize({kWidth, kHeight});
        }
        const auto manifest = engine::loadManifestScenes(*runtime_);
        if (manifest) {
            runtime_->loadScene(manifest->firstScene);
        }
    }
    ~GameStart() {
        if (window_) {
            window_->makeCurrent();
            auto& ui = runtime_->system<engine::UiSystem>();
            runtime_->system<engine::RenderSystem>().removeOverlay(ui);
            ui.releaseGraphics();
        }
    }
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;

    const engine::Status& attached() const { return attached_; }
    engine::Runtime& runtime() { return *runtime_; }

    // Runs frames until `done` holds; false when it never does.
    bool runUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            if (done()) {
                return true;
            }
            frameStep();
        }
        return done();
    }
    void frameStep() {
        if (window_) {
            window_->pumpEvents();
        }
        runtime_->runFrame();
    }
    // The main screen's play button, once a finger can tap it.
    std::optional<std::string> playButton() {
        const auto* screen = runtime_->findFirst<torvin::ui::MainCanvasController>();
        return screen ? stravo::core::tappableButton(screen->object(), {"StartGame"})
                      : std::nullopt;
    }
    bool loadingScreenWaits() {
        const auto* loading = runtime_->findFirst<torvin::loading::LoadingController>();
        return loading && !loading->isDone;
    }

private:
    engine::Window* window_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::Status attached_;
};

std::filesystem::path freshDataFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "stravo-game-loop-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The window of the windowed runs, or none headless; `state` is skipped without a display.
std::unique_ptr<engine::Window> windowFor(benchmark::State& state) {
    if (state.range(0) == 0) {
        return nullptr;
    }
    return stravo::bench::openBenchWindow(state, kWidth, kHeight);
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// From the runtime's creation to the main screen's first interactive frame, the loading
// screen's wait left out. Argument: 0 headless, 1 in a window.
void BM_StartToMainScreen(benchmark::State& state) {
    const std::unique_ptr<engine::Window> window = windowFor(state);
    if (state.range(0) != 0 && !window) {
        return;
    }
    double waitFrames = 0.0;
    double firstFrame = 0.0;
    double toMain = 0.0;
    double toMainFrames = 0.0;
    for (auto _ : state) {
        const std::filesystem::path data = freshDataFolder();
        Clock::time_point start = Clock::now();
        GameStart game(window.get(), data);
        if (!game.attached()) {
            state.SkipWithError(game.attached().reason().c_str());
            return;
        }
        game.frameStep();  // the loading screen's first frame
        double work = secondsSince(start);
        int waited = 0;
        while (game.loadingScreenWaits() && waited < kMaxFrames) {
            game.frameStep();
            ++waited;
        }
        firstFrame = work;
        start = Clock::now();
        int frames = 0;
        if (!game.runUntil([&] { return game.playButton().has_value() || (++frames, false); })) {
            state.SkipWithError("the main screen's play button never came up");
            return;
        }
        toMain = secondsSince(start);
        work += toMain;
        state.SetIterationTime(work);
        waitFrames = waited;
        toMainFrames = frames;
    }
    // The last iteration's parts: up to the loading screen's first frame, and from its end
    // to the main screen (with the frames that took).
    state.counters["loading_wait_frames"] = waitFrames;
    state.counters["first_frame_ms"] = firstFrame * 1000.0;
    state.counters["to_main_ms"] = toMain * 1000.0;
    state.counters["to_main_frames"] = toMainFrames;
}
BENCHMARK(BM_StartToMainScreen)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// From the play tap on the main screen to the level's first frame (the frame that loads the
// game scene, makes the level from its template and draws it); the resident memory then.
void BM_PlayTapToLevel(benchmark::State& state) {
    const std::unique_ptr<engine::Window> window = windowFor(state);
    if (state.range(0) != 0 && !window) {
        return;
    }
    double resident = 0.0;
    for (auto _ : state) {
        const std::filesystem::path data = freshDataFolder();
        GameStart game(window.get(), data);
        const bool ready = game.runUntil([&] { return game.playButton().has_value(); });
        if (!ready) {
            state.SkipWithError("the main screen's play button never came up");
            return;
        }
        const auto tap = engine::TouchScript::parse("tap " + *game.playButton(), "the bench");
        game.runtime().system<engine::InputSystem>().play(*tap);
        const Clock::time_point start = Clock::now();
        if (!game.runUntil(
                [&] { return game.runtime().findFirst<torvin::ui::GameCanvasController>(); })) {
            state.SkipWithError("the play tap never reached the level");
            return;
        }
        state.SetIterationTime(secondsSince(start));
        resident = residentMegabytes();
    }
    state.counters["resident_mb"] = resident;
}
BENCHMARK(BM_PlayTapToLevel)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
