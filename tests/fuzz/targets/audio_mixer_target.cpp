// The audio mixer file (content/audio/mixer.json): any text gives a mixer whose groups form
// one tree, or a reason.
#include "engine/audio/audio_mixer.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    const auto mixer = engine::AudioMixer::fromText(fuzz::text(data, size));
    if (!mixer) {
        if (mixer.reason().empty()) {
            __builtin_trap();
        }
        return 0;
    }
    // Walking up from any group reaches the root within as many steps as there are groups.
    const auto& groups = (*mixer)->groups();
    for (const auto& group : groups) {
        std::size_t steps = 0;
        for (auto parent = group.parent; parent; parent = groups.at(*parent).parent) {
            if (++steps > groups.size()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
