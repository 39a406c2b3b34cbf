// A real window for the tests that draw (under Xvfb where there is no display): a hidden
// 270x480 window without vertical sync and a runtime on a 1/60 s manual clock whose
// renderer draws into it.
#pragma once

#include "engine/log/result.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/scene/runtime.h"

#include <memory>

namespace testing_support {

struct WindowRun {
    // The window is declared first: the runtime goes before it, with its context current.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Runtime> runtime;
    engine::RenderSystem* render = nullptr;
};

// Opens the window and starts the runtime with `options` (its clock and mode are set here);
// the reason, saying that a display is needed, when either fails.
engine::Result<WindowRun> openWindowRun(engine::RuntimeOptions options = {});

}  // namespace testing_support
