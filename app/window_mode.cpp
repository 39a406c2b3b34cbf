#include "app/window_mode.h"

#include "app/script_run.h"

#include "app/demo_scenes.h"
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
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

// The scene to start in: --scene, the manifest's first scene, or the first one known.
std::string startScene(const Options& options, engine::Runtime& runtime,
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

}  // namespace

int runWindow(const Options& options, engine::RuntimeOptions runtimeOptions) {
    const bool screenshot = !options.screenshot.empty();
    engine::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.vsync = !screenshot;
    settings.visible = !screenshot;
    std::string error;
    // Declared before the runtime, so that the runtime's teardown still has its context.
    const std::unique_ptr<engine::Window> window = engine::Window::open(settings, error);
    if (!window) {
        std::fprintf(stderr, "stravo: %s\n", error.c_str());
        return 1;
    }

    runtimeOptions.headless = false;
    if (screenshot) {
        runtimeOptions.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    } else {
        runtimeOptions.timeSource = std::make_unique<engine::SteadyTimeSource>();
    }
    engine::Runtime runtime(std::move(runtimeOptions));
    auto& render = runtime.system<engine::RenderSystem>();
    if (!render.attach(*window)) {
        return 1;
    }
    auto& ui = runtime.system<engine::UiSystem>();
    render.addOverlay(ui);
    // The mouse and the fingers, through the input system to the scene and the interface (the
    // renderer's input stage gives the camera the window's size first, by the systems' order).
    // The interface's event system joins as the router when a canvas comes up.
    auto& input = runtime.system<engine::InputSystem>();
    window->setPointerHandler([&input](const engine::PointerEvent& event) {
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

    // The content's scenes (a broken manifest is logged and leaves them out), then the
    // scenes built in code.
    const std::optional<engine::ContentManifest> manifest = engine::loadManifestScenes(runtime);
    addDemoScenes(runtime.scenes());
    const std::string scene = startScene(options, runtime, manifest);
    if (!runtime.scenes().find(scene)) {
        std::string known;
        for (const auto& entry : runtime.scenes().entries()) {
            known += (known.empty() ? "" : ", ") + entry.name;
        }
        std::fprintf(stderr, "stravo: no scene named \"%s\" (scenes: %s)\n", scene.c_str(),
                     known.c_str());
        return 2;
    }
    runtime.loadScene(scene);
    // A touch script plays in the window too: a screenshot can catch a shot in flight.
    if (!options.script.empty() && !playScript(runtime, options)) {
        return 2;
    }

    int status = 0;
    int framesRun = 0;
    if (!screenshot) {
        // Without vertical sync nothing paces the loop: hold it to about 60 frames a second.
        const auto period = std::chrono::microseconds(16667);
        auto next = std::chrono::steady_clock::now();
        while (window->pumpEvents() && (!options.frames || framesRun < *options.frames)) {
            runtime.runFrame();
            ++framesRun;
            if (!window->vsync()) {
                next = std::max(next + period, std::chrono::steady_clock::now() - period);
                std::this_thread::sleep_until(next);
            }
        }
    } else {
        const int frames = std::max(options.frames.value_or(60), 1);
        std::optional<engine::CapturedFrame> picture;
        for (int i = 0; i < frames; ++i) {
            window->pumpEvents();
            if (i == frames - 1) {
                render.captureNextFrame(
                    [&picture](engine::CapturedFrame frame) { picture = std::move(frame); });
            }
            runtime.runFrame();
            ++framesRun;
        }
        if (!picture) {
            std::fprintf(stderr, "stravo: nothing was drawn to capture\n");
            status = 1;
        } else if (!engine::writePng(options.screenshot, *picture, error)) {
            std::fprintf(stderr, "stravo: %s\n", error.c_str());
            status = 1;
        } else {
            engine::log::info("wrote {}x{} screenshot \"{}\" after {} frames", picture->width,
                              picture->height, options.screenshot, frames);
        }
    }
    if (framesRun > 0 && runtime.currentScene().name() != scene) {
        engine::log::error("the scene \"{}\" did not load", scene);
        status = 1;
    }
    // The interface's GL objects go while the context is still there.
    window->setPointerHandler(nullptr);
    window->makeCurrent();
    render.removeOverlay(ui);
    ui.releaseGraphics();
    return status;
}

}  // namespace app
