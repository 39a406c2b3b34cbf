#include "app/script_run.h"

#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"

#include <cstdio>
#include <string>

namespace app {

std::optional<int> playScript(engine::Runtime& runtime, const Options& options) {
    std::string error;
    const auto script = engine::TouchScript::load(options.script, error);
    if (!script) {
        std::fprintf(stderr, "stravo: %s\n", error.c_str());
        return std::nullopt;
    }
    engine::TouchScript delayed;
    delayed.merge(*script, 1);  // the first frame loads the scene
    engine::InputSystem& input = runtime.system<engine::InputSystem>();
    input.setLogging(true);
    input.play(delayed);
    engine::log::info("touch script \"{}\": {} events over {} frames", options.script,
                      script->eventCount(), script->frameCount());
    return static_cast<int>(delayed.frameCount());
}

}  // namespace app
