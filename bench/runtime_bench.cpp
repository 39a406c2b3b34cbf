// Frame cost of the runtime core: many idle components, many waiting routines.
#include "engine/scene/runtime.h"

#include <benchmark/benchmark.h>

namespace {

struct Idle : engine::Component {
    void onFrame() override {}
};

struct Sleeper : engine::Component {
    engine::Routine sleep() {
        for (;;) {
            co_await engine::waitSeconds(1e9);
        }
    }
};

std::unique_ptr<engine::Runtime> makeRuntime() {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    return std::make_unique<engine::Runtime>(std::move(options));
}

void BM_FrameWithIdleComponents(benchmark::State& state) {
    auto runtime = makeRuntime();
    const auto count = state.range(0);
    for (int64_t i = 0; i < count / 10; ++i) {
        engine::SceneObject& object = runtime->createObject("Object");
        for (int j = 0; j < 10; ++j) {
            object.addComponent<Idle>();
        }
    }
    runtime->runFrame();
    for (auto _ : state) {
        runtime->runFrame();
    }
    state.counters["components"] = static_cast<double>(runtime->frameComponentCount());
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    auto runtime = makeRuntime();
    engine::SceneObject& object = runtime->createObject("Sleepers");
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto& sleeper = object.addComponent<Sleeper>();
        sleeper.startRoutine(sleeper.sleep());
    }
    runtime->runFrame();
    for (auto _ : state) {
        runtime->runFrame();
    }
    state.counters["routines"] = static_cast<double>(runtime->routines().activeCount());
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
