// The window mode's steps, in the order window_mode.h lists them.
#include "app/window_mode.h"

#include "app/demo_scenes.h"
#include "app/dialogs_demo.h"
#include "app/script_run.h"
#include "app/stop_request.h"
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/log/result.h"
#include "engine/render/captured_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace app {
namespace {

bool isScreenshot(const Options& options) {
    return !options.screenshot.empty();
}

// 1. The window: shown and synchronised with the display, or hidden for a screenshot.
engine::Result<std::unique_ptr<engine::Window>> openWindow(const Options& options) {
    engine::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.vsync = !isScreenshot(options);
    settings.visible = !isScreenshot(options);
    return engine::Window::open(settings);
}

// The runtime's clock: the steady clock, or fixed 1/60 s frames for a screenshot.
engine::RuntimeOptions withClock(const Options& options, engine::RuntimeOptions runtimeOptions) {
    runtimeOptions.headless = false;
    if (isScreenshot(options)) {
        runtimeOptions.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    } else {
        runtimeOptions.timeSource = std::make_unique<engine::SteadyTimeSource>();
    }
    return runtimeOptions;
}

// 2. The renderer draws into the window, the interface over the scene.
engine::Status startDrawing(engine::Runtime& runtime, engine::Window& window) {
    auto& render = runtime.system<engine::RenderSystem>();
    if (engine::Status attached = render.attach(window); !attached) {
        return attached;
    }
    render.addOverlay(runtime.system<engine::UiSystem>());
    return {};
}

// 3. The mouse, the fingers and the keys, through the input system to the scene and the interface
// (the renderer's input stage gives the camera the window's size first, by the systems' order,
// whichever was made first). The interface's event system joins as the router when a canvas
// comes up.
void routeInput(engine::Window& window, engine::InputSystem& input) {
    window.setBackHandler([&input] { return input.goBack(); });
    window.setKeyHandler(
        [&input](engine::Key key, bool down) { down ? input.keyDown(key) : input.keyUp(key); });
    window.setPointerHandler([&input](const engine::PointerEvent& event) {
        switch (event.phase) {
            case engine::PointerPhase::Press:
                input.press(event.pointerId, event.position);
                break;
            case engine::PointerPhase::Move:
                input.move(event.pointerId, event.position);
                break;
            case engine::PointerPhase::Release:
                input.release(event.pointerId, event.position);
                break;
        }
    });
}

// The scene to start in: --scene, the manifest's first scene, or the first one known.
std::string startSceneName(const Options& options, engine::Runtime& runtime,
                           const std::optional<engine::ContentManifest>& manifest) {
    if (!options.scene.empty()) {
        return options.scene;
    }
    if (manifest && !manifest->firstScene.empty()) {
        return manifest->firstScene;
    }
    const auto& scenes = runtime.scenes().entries();
    return scenes.empty() ? std::string() : scenes.front().name;
}

// 4. The content's scenes (a broken manifest is logged and leaves them out) and the scenes
// built in code; the start scene is asked for, and a touch script queued (it plays in the
// window too: a screenshot can catch a shot in flight). Answers the start scene's name.
engine::Result<std::string> loadStartScene(const Options& options, engine::Runtime& runtime) {
    const std::optional<engine::ContentManifest> manifest = engine::loadManifestScenes(runtime);
    addDemoScenes(runtime.scenes());
    addDialogsDemo(runtime.scenes());
    const std::string scene = startSceneName(options, runtime, manifest);
    if (!runtime.scenes().find(scene)) {
        std::string known;
        for (const auto& entry : runtime.scenes().entries()) {
            known += (known.empty() ? "" : ", ") + entry.name;
        }
        return engine::fail("no scene named \"" + scene + "\" (scenes: " + known + ")");
    }
    runtime.loadScene(scene);
    if (!options.script.empty()) {
        if (const engine::Result<std::size_t> scripted = playScript(runtime, options); !scripted) {
            return scripted.failure();
        }
    }
    return scene;
}

// Holds a loop without vertical sync to about 60 passes a second. A pass that ran late is
// not made up for by later passes running faster than the period.
class FramePacer {
public:
    void wait() {
        next_ = std::max(next_ + kPeriod, std::chrono::steady_clock::now() - kPeriod);
        std::this_thread::sleep_until(next_);
    }

private:
    static constexpr std::chrono::microseconds kPeriod{16667};
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// 5. The frames until the window closes or --frames have run; answers how many ran.
int playFrames(const Options& options, engine::Runtime& runtime, engine::Window& window,
               const FrameDriver& driver) {
    FramePacer pacer;
    int framesRun = 0;
    while (window.pumpEvents() && !stopRequested() &&
           (!options.frames || framesRun < *options.frames)) {
        if (driver && !driver()) {
            break;
        }
        runtime.runFrame();
        ++framesRun;
        if (!window.vsync()) {
            pacer.wait();
        }
    }
    if (stopRequested()) {
        engine::log::info("stopping after {} frames: {}", framesRun, stopSignalName());
    }
    return framesRun;
}

// 5, for a screenshot: the frames (60 unless --frames says) at the fixed step, the last one
// captured and written to --screenshot.
engine::Status shootScreenshot(const Options& options, engine::Runtime& runtime,
                               engine::Window& window) {
    auto& render = runtime.system<engine::RenderSystem>();
    const int frames = std::max(options.frames.value_or(60), 1);
    std::optional<engine::CapturedFrame> picture;
    for (int i = 0; i < frames; ++i) {
        window.pumpEvents();
        if (i == frames - 1) {
            render.captureNextFrame(
                [&picture](engine::CapturedFrame frame) { picture = std::move(frame); });
        }
        runtime.runFrame();
    }
    if (!picture) {
        return engine::fail("nothing was drawn to capture");
    }
    if (engine::Status written = engine::writePng(options.screenshot, *picture); !written) {
        return written;
    }
    engine::log::info("wrote {}x{} screenshot \"{}\" after {} frames", picture->width,
                      picture->height, options.screenshot, frames);
    return {};
}

// 6. The interface's GL objects go while the context is still there.
void stopDrawing(engine::Runtime& runtime, engine::Window& window) {
    window.setPointerHandler(nullptr);
    window.setBackHandler(nullptr);
    window.setKeyHandler(nullptr);
    window.makeCurrent();
    auto& ui = runtime.system<engine::UiSystem>();
    runtime.system<engine::RenderSystem>().removeOverlay(ui);
    ui.releaseGraphics();
}

void report(const std::string& reason) {
    std::fprintf(stderr, "stravo: %s\n", reason.c_str());
}

}  // namespace

int runWindow(const Options& options, engine::RuntimeOptions runtimeOptions,
              const FrameDriverFactory& driver) {
    engine::Result<std::unique_ptr<engine::Window>> opened = openWindow(options);
    if (!opened) {
        report(opened.reason());
        return 1;
    }
    // Declared before the runtime, so that the runtime's teardown still has its context.
    const std::unique_ptr<engine::Window> window = std::move(*opened);
    engine::Runtime runtime(withClock(options, std::move(runtimeOptions)));
    if (engine::Status started = startDrawing(runtime, *window); !started) {
        report(started.reason());
        return 1;
    }
    routeInput(*window, runtime.system<engine::InputSystem>());
    const engine::Result<std::string> scene = loadStartScene(options, runtime);
    if (!scene) {
        report(scene.reason());
        return 2;
    }

    int status = 0;
    bool ranFrames = true;  // a window closed before the first frame loaded nothing
    if (isScreenshot(options)) {
        if (engine::Status shot = shootScreenshot(options, runtime, *window); !shot) {
            report(shot.reason());
            status = 1;
        }
    } else {
        ranFrames = playFrames(options, runtime, *window, driver ? driver(runtime) : nullptr) > 0;
    }
    // The start scene may have handed over to another (the boot scene loads the main scene):
    // it failed only when the runtime is still in the unnamed scene it began with.
    if (ranFrames && runtime.currentScene().buildNumber() < 0) {
        engine::log::error("the scene \"{}\" did not load", *scene);
        status = 1;
    }
    stopDrawing(runtime, *window);
    return status;
}

}  // namespace app
