// The window the drawing benchmarks draw into: hidden, without vsync, so a frame costs only
// its own work.
#pragma once

#include "engine/render/window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace stravo::bench {

// The window, or none with `state` skipped and the driver's reason given (no display).
inline std::unique_ptr<engine::Window> openBenchWindow(benchmark::State& state, int width = 540,
                                                       int height = 960) {
    engine::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    settings.visible = false;
    engine::Result<std::unique_ptr<engine::Window>> opened = engine::Window::open(settings);
    if (!opened) {
        state.SkipWithError(opened.reason().c_str());
        return nullptr;
    }
    return std::move(*opened);
}

}  // namespace stravo::bench
