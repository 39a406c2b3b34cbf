// Touch scripts (`stravo --headless --script FILE`): any text parses or names its fault, and
// a parsed script never lasts longer than the longest script a file may hold.
#include "engine/input/touch_script.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const engine::Result<engine::TouchScript> script =
        engine::TouchScript::parse(fuzz::text(data, size), "fuzz.touch");
    if (!script) {
        if (script.reason().empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (script->frameCount() > engine::TouchScript::kMaxFrames) {
        __builtin_trap();
    }
    std::size_t events = 0;
    for (std::size_t i = 0; i < script->frameCount(); i += 1 + script->frameCount() / 64) {
        events += script->frame(i).size();
    }
    if (events > script->eventCount()) {
        __builtin_trap();
    }
    return 0;
}
