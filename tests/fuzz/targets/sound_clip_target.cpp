// Sound files: the WAV and the OGG Vorbis decoders over the same bytes. A clip that decodes
// holds whole frames within the longest clip.
#include "engine/audio/sound_clip.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void check(const engine::Result<std::shared_ptr<const engine::SoundClip>>& clip) {
    if (!clip) {
        if (clip.reason().empty()) {
            __builtin_trap();
        }
        return;
    }
    const engine::SoundClip& sound = **clip;
    if (sound.samples().empty() || sound.samples().size() > engine::SoundClip::kMaxSamples ||
        sound.samples().size() % static_cast<std::size_t>(sound.channels()) != 0) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::showLogIfAsked();
    check(engine::decodeWav(fuzz::bytes(data, size)));
    check(engine::decodeOgg(fuzz::bytes(data, size)));
    return 0;
}
