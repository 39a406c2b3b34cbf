// Frame cost of the tweening system: 1,000 running tweens of floats and of rotations, and
// the cost of starting and dropping 1,000 tweens.
#include "engine/scene/runtime.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace tween = engine::tween;

// Each benchmark below makes a runtime of its own through this, so objects and tweens left by one
// do not weigh on the frames of the next.
std::unique_ptr<engine::Runtime> makeRuntime() {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    return std::make_unique<engine::Runtime>(std::move(options));
}

// The runtime owns the objects; the vector only borrows them, so the pointers are good no longer
// than `runtime`.
std::vector<engine::SceneObject*> makeObjects(engine::Runtime& runtime, int64_t count) {
    std::vector<engine::SceneObject*> objects;
    for (int64_t i = 0; i < count; ++i) {
        objects.push_back(&runtime.createObject("Object"));
    }
    return objects;
}

// The same objects without tweens: what the frame costs anyway.
void BM_FrameWithoutTweens(benchmark::State& state) {
    auto runtime = makeRuntime();
    makeObjects(*runtime, state.range(0));
    runtime->system<tween::TweenSystem>();
    // One frame outside the timed loop, so that work done once after setup does not count towards
    // the frame cost.
    runtime->runFrame();
    for (auto _ : state) {
        runtime->runFrame();
    }
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithFloatTweens(benchmark::State& state) {
    auto runtime = makeRuntime();
    const auto objects = makeObjects(*runtime, state.range(0));
    // Sized once and not grown after: the tweens' lambdas hold references to the elements, which a
    // reallocation would leave dangling.
    std::vector<float> values(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        float& value = values[i];
        // Endless, so that the tweens outlast however many iterations are run. At 1/60 s a frame,
        // 0.5 s is 30 frames; tweens that ended there would leave the remaining iterations timing
        // idle objects.
        tween::to(
            *objects[i], [&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.5f)
            .loops(tween::kEndless, tween::LoopType::Yoyo)
            .ease(tween::Ease::InOutSine);
    }
    runtime->runFrame();
    for (auto _ : state) {
        runtime->runFrame();
    }
    benchmark::DoNotOptimize(values.data());
    // Read after the loop, the count shows whether the tweens were still playing when the timing
    // ended.
    state.counters["tweens"] =
        static_cast<double>(runtime->system<tween::TweenSystem>().playingCount());
}
BENCHMARK(BM_FrameWithFloatTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRotationTweens(benchmark::State& state) {
    auto runtime = makeRuntime();
    for (engine::SceneObject* object : makeObjects(*runtime, state.range(0))) {
        tween::rotateLocalTo(object->transform(), {0.0f, 0.0f, 10.0f}, 1.0f)
            .ease(tween::Ease::Linear)
            .loops(tween::kEndless, tween::LoopType::Incremental)
            .realTime();
    }
    runtime->runFrame();
    for (auto _ : state) {
        runtime->runFrame();
    }
    state.counters["tweens"] =
        static_cast<double>(runtime->system<tween::TweenSystem>().playingCount());
}
BENCHMARK(BM_FrameWithRotationTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Each iteration starts 1,000 tweens of 0 s; the frame completes and drops them all.
void BM_StartAndCompleteTweens(benchmark::State& state) {
    auto runtime = makeRuntime();
    const auto objects = makeObjects(*runtime, state.range(0));
    for (auto _ : state) {
        for (engine::SceneObject* object : objects) {
            tween::scaleTo(object->transform(), 2.0f, 0.0f);
        }
        // Part of the timed work: without a frame between the rounds, the new tweens would pile up
        // on the same objects.
        runtime->runFrame();
    }
}
BENCHMARK(BM_StartAndCompleteTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Outside the unnamed namespace because the macro defines `main`.
BENCHMARK_MAIN();
