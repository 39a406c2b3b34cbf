// Audio costs: decoding the music loop at load, and a frame of many playing sources.
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/runtime.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

namespace {

const std::string kContent = STRAVO_CONTENT_DIR;

void BM_DecodeMusicLoop(benchmark::State& state) {
    std::ifstream in(kContent + "/sounds/music.ogg", std::ios::binary);
    const std::vector<std::uint8_t> file(std::istreambuf_iterator<char>(in), {});
    for (auto _ : state) {
        auto clip = engine::decodeOgg(file);
        if (!clip) {
            state.SkipWithError(clip.reason().c_str());
            return;
        }
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK(BM_DecodeMusicLoop)->Unit(benchmark::kMillisecond);

// Sources through the game's mixer, each playing a long loop, on the silent backend: the
// per-frame bookkeeping (each source hands its settings to its voice twice a frame).
void BM_FrameWithPlayingSources(benchmark::State& state) {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    engine::Runtime runtime(std::move(options));
    const auto mixer = engine::AudioMixer::load(kContent + "/audio/mixer.json").valueOr(nullptr);
    const auto clip = engine::SoundClip::fromSamples(std::vector<std::int16_t>(22050, 0), 1, 22050)
                          .valueOr(nullptr);
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& source = runtime.createObject("Speaker").addComponent<engine::AudioSource>();
        source.m_clip = clip;
        source.m_loop = true;
        source.m_mixer = mixer;
        source.m_outputGroup = i % 2 ? "SFX" : "Music";
        source.play();
    }
    runtime.runFrame();
    for (auto _ : state) {
        runtime.runFrame();
    }
}
BENCHMARK(BM_FrameWithPlayingSources)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
