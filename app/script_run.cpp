#include "app/script_run.h"

#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"

#include <cstdio>
#include <string>

namespace app {

std::optional<std::size_t> playScript(engine::Runtime& runtime, const Options& options) {
    const engine::Result<engine::TouchScript> script = engine::TouchScript::load(options.script);
    if (!script) {
        std::fprintf(stderr, "stravo: %s\n", script.reason().c_str());
        return std::nullopt;
    }
    engine::TouchScript delayed;
    delayed.merge(*script, 1);  // the first frame loads the scene
    engine::InputSystem& input = runtime.system<engine::InputSystem>();
    input.setLogging(true);
    input.play(delayed);
    engine::log::info("touch script \"{}\": {} events over {} frames", options.script,
                      script->eventCount(), script->frameCount());
    return delayed.frameCount();
}

}  // namespace app
