#include "app/window_mode.h"

#include "app/demo_scenes.h"
#include "engine/log/log.h"
#include "engine/render/captured_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/scene/runtime.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace app {

int runWindow(const Options& options) {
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

    engine::RuntimeOptions runtimeOptions;
    runtimeOptions.seed = options.seed;
    runtimeOptions.headless = false;
    if (screenshot) {
        runtimeOptions.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    } else {
        runtimeOptions.timeSource = std::make_unique<engine::SteadyTimeSource>();
    }
    if (!options.contentDir.empty()) {
        runtimeOptions.contentDirectory = options.contentDir;
    }
    if (!options.dataDir.empty()) {
        runtimeOptions.dataDirectory = options.dataDir;
    }
    engine::Runtime runtime(std::move(runtimeOptions));
    if (!runtime.system<engine::RenderSystem>().attach(*window)) {
        return 1;
    }
    // Pointer events reach the game through the input system, once it is connected here with
    // window->setPointerHandler(...); until then they are dropped.

    addDemoScenes(runtime.scenes());
    const auto& scenes = runtime.scenes().entries();
    const std::string scene = !options.scene.empty() ? options.scene
                              : scenes.empty()       ? std::string()
                                                     : scenes.front().name;
    if (!runtime.scenes().find(scene)) {
        std::string known;
        for (const auto& entry : scenes) {
            known += (known.empty() ? "" : ", ") + entry.name;
        }
        std::fprintf(stderr, "stravo: no scene named \"%s\" (scenes: %s)\n", scene.c_str(),
                     known.c_str());
        return 2;
    }
    runtime.loadScene(scene);

    if (!screenshot) {
        int frames = 0;
        while (window->pumpEvents() && (!options.frames || frames < *options.frames)) {
            runtime.runFrame();
            ++frames;
        }
        return 0;
    }

    const int frames = std::max(options.frames.value_or(60), 1);
    std::optional<engine::CapturedFrame> picture;
    for (int i = 0; i < frames; ++i) {
        window->pumpEvents();
        if (i == frames - 1) {
            runtime.system<engine::RenderSystem>().captureNextFrame(
                [&picture](engine::CapturedFrame frame) { picture = std::move(frame); });
        }
        runtime.runFrame();
    }
    if (!picture) {
        std::fprintf(stderr, "stravo: nothing was drawn to capture\n");
        return 1;
    }
    if (!engine::writePng(options.screenshot, *picture, error)) {
        std::fprintf(stderr, "stravo: %s\n", error.c_str());
        return 1;
    }
    engine::log::info("wrote {}x{} screenshot \"{}\" after {} frames", picture->width,
                      picture->height, options.screenshot, frames);
    return 0;
}

}  // namespace app
