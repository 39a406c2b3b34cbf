// Frame cost of the runtime core: many idle components, many waiting routines; the cost of
// tearing down many owners of routines.
#include "engine/scene/runtime.h"

#include <benchmark/benchmark.h>

#include <vector>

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

// N objects, each with a component that owns a waiting routine and a delayed call, made
// (untimed) and then destroyed with the frame that takes them out. Stopping one owner's
// routines costs that owner's own: the time per owner stays flat as N grows.
void BM_TeardownOfRoutineOwners(benchmark::State& state) {
    auto runtime = makeRuntime();
    const auto count = state.range(0);
    std::vector<engine::SceneObject*> made;
    for (auto _ : state) {
        state.PauseTiming();
        made.clear();
        for (int64_t i = 0; i < count; ++i) {
            engine::SceneObject& object = runtime->createObject("Owner");
            auto& sleeper = object.addComponent<Sleeper>();
            sleeper.startRoutine(sleeper.sleep());
            runtime->routines().callLater(sleeper, 1e9, [] {});
            made.push_back(&object);
        }
        state.ResumeTiming();
        for (engine::SceneObject* object : made) {
            object->destroy();
        }
        runtime->runFrame();
    }
    state.counters["per_owner_ns"] = benchmark::Counter(
        static_cast<double>(count) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TeardownOfRoutineOwners)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
