// Level play: one drag move of the path chooser, a bullet flying a long route, and the
// headless frame of a level with characters, ragdolls and bullets.
#include "core/bullets/player_bullet.h"
#include "core/characters/npc.h"
#include "core/path/path_chooser.h"
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/content/template.h"
#include "engine/physics/camera.h"
#include "engine/scene/runtime.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations, so a benchmark can report how many one operation makes.
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace stravo::core;

std::unique_ptr<engine::Runtime> levelRuntime(const std::string& scene) {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.contentDirectory = STRAVO_BENCH_CONTENT_DIR;
    auto runtime = std::make_unique<engine::Runtime>(std::move(options));
    engine::loadManifestScenes(*runtime);
    runtime->loadScene(scene);
    runtime->runFrames(2);
    return runtime;
}

void BM_DragMove(benchmark::State& state) {
    auto runtime = levelRuntime("Sandbox");
    PathChooser& chooser = *runtime->findFirst<PathChooser>();
    const engine::Camera& camera = *engine::Camera::main(*runtime);
    const glm::vec3 start{0.0f, 1.1f, 1.0f};
    chooser.StartChoosingPath(start, 0);
    // Alternate between two spots farther apart than the amount: every move appends a point.
    const glm::vec2 a = glm::vec2(camera.worldToScreen({-1.0f, 1.1f, 5.0f}));
    const glm::vec2 b = glm::vec2(camera.worldToScreen({1.0f, 1.1f, 5.0f}));
    long moves = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        chooser.DragMoved((moves++ & 1) ? a : b);
        if (chooser.m_chosenPathBuffer->size() > 4096) {
            state.PauseTiming();
            chooser.m_chosenPathBuffer->resize(1);
            state.ResumeTiming();
        }
    }
    state.counters["allocations_per_move"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(moves);
}
BENCHMARK(BM_DragMove);

void BM_BulletFlies200PointRoute(benchmark::State& state) {
    auto runtime = levelRuntime("Sandbox");
    const auto bullet = runtime->system<engine::AssetCache>().load<engine::Template>(
        "templates/bullets/player_bullet.json");
    for (auto _ : state) {
        state.PauseTiming();
        auto* fired =
            bullet->makeCopy<PlayerBullet>(*runtime, nullptr, {0, 1.1f, 0}, glm::quat(1, 0, 0, 0));
        auto route = std::make_unique<Path>();
        for (int i = 0; i < 200; ++i) {
            route->push_back({std::sin(static_cast<float>(i) * 0.2f) * 2.0f, 1.1f,
                              static_cast<float>(i) * 0.06f});
        }
        fired->StartFlightOnTrajectory(std::move(route), 14.0f);
        engine::Handle<PlayerBullet> alive(fired);
        state.ResumeTiming();
        int frames = 0;
        while (alive && frames < 10000) {
            runtime->runFrame();
            ++frames;
        }
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_BulletFlies200PointRoute)->Unit(benchmark::kMillisecond)->Iterations(5);

// Eight characters (Rescue's four and Gunfight's four placed again), two of them dead and
// falling, three of the hero's bullets in flight.
void BM_LevelFrame(benchmark::State& state) {
    auto runtime = levelRuntime("Rescue");
    auto& cache = runtime->system<engine::AssetCache>();
    const auto enemy = cache.load<engine::Template>("templates/characters/enemy.json");
    const auto bullet = cache.load<engine::Template>("templates/bullets/player_bullet.json");
    for (int i = 0; i < 4; ++i) {
        enemy->makeCopy(*runtime, nullptr, {-3.0f + 2.0f * static_cast<float>(i), 0.0f, 14.0f},
                        glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    }
    runtime->runFrames(2);
    auto characters = runtime->findAll<NPC>();
    characters[0]->GetDamage(100);
    characters[4]->GetDamage(100);
    auto fire = [&] {
        for (int i = 0; i < 3; ++i) {
            auto* fired = bullet->makeCopy<PlayerBullet>(*runtime, nullptr, {0, 1.1f, 0},
                                                         glm::quat(1, 0, 0, 0));
            auto route = std::make_unique<Path>(
                Path{{0, 1.1f, 0}, {-2.0f + 2.0f * static_cast<float>(i), 1.1f, 30.0f}});
            fired->StartFlightOnTrajectory(std::move(route), 1.5f);  // slow: they stay in flight
        }
    };
    fire();
    runtime->runFrame();
    int frame = 0;
    for (auto _ : state) {
        runtime->runFrame();
        if (++frame % 600 == 0) {
            state.PauseTiming();
            for (PlayerBullet* old : runtime->findAll<PlayerBullet>()) {
                old->object().destroy();
            }
            fire();
            runtime->runFrame();
            state.ResumeTiming();
        }
    }
    state.counters["characters"] = static_cast<double>(runtime->findAll<NPC>().size());
    state.counters["bullets"] = static_cast<double>(runtime->findAll<PlayerBullet>().size());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
