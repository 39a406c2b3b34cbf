/*
 * Opens a hidden window, builds a runtime on a fixed-step manual clock and attaches the runtime's
 * renderer to that window, passing back the reason of whichever step fails.
 */
#include "tests/support/window_run.h"

namespace testing_support {

engine::Result<WindowRun> openWindowRun(engine::RuntimeOptions options) {
    engine::WindowSettings settings;
    settings.width = 270;
    settings.height = 480;
    settings.vsync = false;
    settings.visible = false;
    engine::Result<std::unique_ptr<engine::Window>> opened = engine::Window::open(settings);
    if (!opened) {
        return engine::fail(opened.reason() +
                            " (these tests need a display: run them under xvfb-run)");
    }
    WindowRun run;
    run.window = std::move(*opened);
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.headless = false;
    run.runtime = std::make_unique<engine::Runtime>(std::move(options));
    // The pointer borrows from the runtime, which lives on the heap, so it stays valid when run is
    // moved out.
    run.render = &run.runtime->system<engine::RenderSystem>();
    if (engine::Status attached = run.render->attach(*run.window); !attached) {
        return attached.failure();
    }
    return run;
}

}  // namespace testing_support
