#include "app/script_run.h"

#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace app {

int runScript(const Options& options) {
    std::string error;
    const auto script = engine::TouchScript::load(options.script, error);
    if (!script) {
        std::fprintf(stderr, "stravo: %s\n", error.c_str());
        return 2;
    }
    engine::RuntimeOptions runtimeOptions;
    runtimeOptions.seed = options.seed;
    runtimeOptions.headless = true;
    runtimeOptions.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    engine::Runtime runtime(std::move(runtimeOptions));
    engine::InputSystem& input = runtime.system<engine::InputSystem>();
    input.setLogging(true);
    input.play(*script);
    const int frames = std::max(static_cast<int>(script->frameCount()), options.frames.value_or(0));
    runtime.runFrames(frames);
    engine::log::info("touch script \"{}\": {} events in {} frames", options.script, script->eventCount(), frames);
    return 0;
}

}  // namespace app
