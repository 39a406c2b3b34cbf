// Level play: one drag move of the path chooser, a bullet flying a long route, and the
// frame of a level with characters, ragdolls and bullets, headless and drawn in a window
// (run under xvfb-run where there is no display).
#include "bench/bench_window.h"
#include "core/bullets/player_bullet.h"
#include "core/characters/npc.h"
#include "core/path/path_chooser.h"
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/content/template.h"
#include "engine/input/input_system.h"
#include "engine/physics/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// A runtime playing `scene`: headless, or drawing into `window` with the interface over the
// scene as the game's window does (none when the driver refuses to draw).
std::unique_ptr<engine::Runtime> levelRuntime(const std::string& scene,
                                              engine::Window* window = nullptr) {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.contentDirectory = STRAVO_BENCH_CONTENT_DIR;
    options.headless = window == nullptr;
    auto runtime = std::make_unique<engine::Runtime>(std::move(options));
    if (window) {
        auto& render = runtime->system<engine::RenderSystem>();
        if (!render.attach(*window)) {
            return nullptr;
        }
        render.addOverlay(runtime->system<engine::UiSystem>());
    }
    engine::loadManifestScenes(*runtime);
    runtime->loadScene(scene);
    runtime->runFrames(2);
    return runtime;
}

// Runs `move(i)` as the benchmark's iterations, each expected to append one point to the
// path (the path is cut back, untimed, when it grows long), and counts the allocations.
template <class Move>
void measureMoves(benchmark::State& state, PathChooser& chooser, Move move) {
    long moves = 0;
    long appended = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        const std::size_t size = chooser.m_chosenPathBuffer->size();
        move(moves++);
        appended += chooser.m_chosenPathBuffer->size() > size ? 1 : 0;
        if (chooser.m_chosenPathBuffer->size() > 4096) {
            state.PauseTiming();
            chooser.m_chosenPathBuffer->resize(1);
            state.ResumeTiming();
        }
    }
    state.counters["allocations_per_move"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(moves);
    if (appended != moves) {
        state.SkipWithError("a move did not reach the path");
    }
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
    measureMoves(state, chooser, [&](long move) { chooser.DragMoved((move & 1) ? a : b); });
}
BENCHMARK(BM_DragMove);

// The same drag move through the real route: the window's pointer event queued in the input
// system, its input stage, the interface's event system and the drag surface's handler, to
// the path chooser's new node. Only the input stage runs, so nothing else of a frame counts.
void BM_DragMoveThroughInput(benchmark::State& state) {
    auto runtime = levelRuntime("Sandbox");
    PathChooser& chooser = *runtime->findFirst<PathChooser>();
    const engine::Camera& camera = *engine::Camera::main(*runtime);
    auto& input = runtime->system<engine::InputSystem>();
    // A tap on the start overlay first, as a player does, and the frames it takes to go.
    const glm::vec2 centre = glm::vec2(camera.viewportSize()) * 0.5f;
    input.press(1, centre);
    runtime->runFrame();
    input.release(1, centre);
    runtime->runFrames(60);
    chooser.StartChoosingPath({0.0f, 1.1f, 1.0f}, 0);
    const glm::vec2 a = glm::vec2(camera.worldToScreen({-1.0f, 1.1f, 5.0f}));
    const glm::vec2 b = glm::vec2(camera.worldToScreen({1.0f, 1.1f, 5.0f}));
    input.press(0, a);
    input.onInput();
    input.move(0, b);  // past the drag threshold: the drag begins
    input.onInput();
    measureMoves(state, chooser, [&](long move) {
        input.move(0, (move & 1) ? b : a);
        input.onInput();
    });
}
BENCHMARK(BM_DragMoveThroughInput);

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

// The level as a player plays it, in steady state: Rescue's four characters and more enemies
// placed in rows behind them, all alive and animated but two, which are made again and
// killed every two seconds so that two ragdolls are always falling; three of the hero's
// bullets fly back and forth through the rows, hitting limbs without killing.
class SteadyLevel {
public:
    explicit SteadyLevel(int characters, engine::Window* window = nullptr)
        : runtime_(levelRuntime("Rescue", window)) {
        if (!runtime_) {
            return;
        }
        auto& cache = runtime_->system<engine::AssetCache>();
        enemy_ = cache.load<engine::Template>("templates/characters/enemy.json");
        bullet_ = cache.load<engine::Template>("templates/bullets/player_bullet.json");
        const int extra = std::max(0, characters - 4);
        for (int i = 0; i < extra; ++i) {
            enemy_->makeCopy(*runtime_, nullptr, gridSpot(i), kFacingHero);
        }
        runtime_->runFrames(2);
        for (NPC* character : runtime_->findAll<NPC>()) {
            character->m_health = kUnkillable;
        }
        rows_ = std::max(1, (extra + kColumns - 1) / kColumns);
        remakeFallers();
        fire();
        runtime_->runFrame();
    }

    // One frame; every two seconds the fallers are made again, and bullets that ended their
    // route are fired again (both outside the timing when `state` is given). Returns the
    // seconds Bullet's step took in the timed frame alone.
    double frame(benchmark::State* state) {
        const auto& physics = runtime_->system<engine::PhysicsWorld>();
        const double before = physics.steppingSeconds();
        runtime_->runFrame();
        const double stepping = physics.steppingSeconds() - before;
        if (++frame_ % kRemakeFrames != 0) {
            return stepping;
        }
        if (state) {
            state->PauseTiming();
        }
        remakeFallers();
        fire();
        if (state) {
            state->ResumeTiming();
        }
        return stepping;
    }

    // False when the window's driver refused to draw.
    bool ready() const { return runtime_ != nullptr; }
    engine::Runtime& runtime() { return *runtime_; }

private:
    static constexpr int kColumns = 8;
    static constexpr int kRemakeFrames = 120;  // two seconds at 60 frames a second
    static constexpr std::int32_t kUnkillable = 1 << 30;
    inline static const glm::quat kFacingHero =
        glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));

    static glm::vec3 gridSpot(int i) {
        return {-5.25f + 1.5f * static_cast<float>(i % kColumns), 0.0f,
                15.0f + 2.0f * static_cast<float>(i / kColumns)};
    }

    // The two fallers go; two new ones stand on the ground and die at their first frame.
    void remakeFallers() {
        for (const auto& faller : fallers_) {
            if (NPC* old = faller.get()) {
                old->object().destroy();
            }
        }
        fallers_.clear();
        for (const float x : {-2.5f, 2.5f}) {
            fallers_.emplace_back(
                enemy_->makeCopy<NPC>(*runtime_, nullptr, {x, 0.0f, 2.0f}, kFacingHero));
        }
        runtime_->runFrame();
        for (const auto& faller : fallers_) {
            if (NPC* dying = faller.get()) {
                dying->GetDamage(1);
            }
        }
    }

    // Three slow bullets, each back and forth along a row of characters for longer than two
    // seconds; those still flying are replaced.
    void fire() {
        for (const auto& old : bullets_) {
            if (PlayerBullet* flying = old.get()) {
                flying->object().destroy();
            }
        }
        bullets_.clear();
        for (int i = 0; i < 3; ++i) {
            const float z = gridSpot((i % rows_) * kColumns).z;
            auto route = std::make_unique<Path>();
            for (int leg = 0; leg < 4; ++leg) {
                route->push_back({leg % 2 ? 6.0f : -6.0f, 1.1f, z});
            }
            auto* fired = bullet_->makeCopy<PlayerBullet>(*runtime_, nullptr, route->front(),
                                                          glm::quat(1, 0, 0, 0));
            fired->StartFlightOnTrajectory(std::move(route), 8.0f);
            bullets_.emplace_back(fired);
        }
    }

    std::unique_ptr<engine::Runtime> runtime_;
    std::shared_ptr<const engine::Template> enemy_;
    std::shared_ptr<const engine::Template> bullet_;
    std::vector<engine::Handle<NPC>> fallers_;
    std::vector<engine::Handle<PlayerBullet>> bullets_;
    int rows_ = 1;
    int frame_ = 0;
};

void BM_LevelFrame(benchmark::State& state) {
    SteadyLevel level(static_cast<int>(state.range(0)));
    engine::Runtime& runtime = level.runtime();
    double stepping = 0.0;
    for (auto _ : state) {
        stepping += level.frame(&state);
    }
    // Bullet's own step, per frame; the engine's share is the frame's time less this.
    state.counters["bullet_step_us"] =
        benchmark::Counter(stepping * 1e6, benchmark::Counter::kAvgIterations);
    int alive = 0;
    for (NPC* character : runtime.findAll<NPC>()) {
        alive += character->IsDead() ? 0 : 1;
    }
    state.counters["characters"] = static_cast<double>(runtime.findAll<NPC>().size());
    state.counters["alive"] = alive;
    state.counters["bullets"] = static_cast<double>(runtime.findAll<PlayerBullet>().size());
}
BENCHMARK(BM_LevelFrame)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

// The same level frame drawn in a 540x960 window with the renderer's defaults and the
// interface over it; each iteration waits for the driver to finish the frame.
void BM_LevelFrameInWindow(benchmark::State& state) {
    const std::unique_ptr<engine::Window> window = stravo::bench::openBenchWindow(state);
    if (!window) {
        return;
    }
    SteadyLevel level(static_cast<int>(state.range(0)), window.get());
    if (!level.ready()) {
        state.SkipWithError("the driver refused to draw");
        return;
    }
    auto& render = level.runtime().system<engine::RenderSystem>();
    double stepping = 0.0;
    for (auto _ : state) {
        stepping += level.frame(&state);
        render.finish();
    }
    state.counters["bullet_step_us"] =
        benchmark::Counter(stepping * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["opaque_meshes"] = render.lastFrame().opaqueMeshes;
}
BENCHMARK(BM_LevelFrameInWindow)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Loading a level's characters and tearing them down: N enemies made from their template,
// the frame that starts them (their physics built), then all destroyed and the frame that
// takes them out. Reported per character as well.
void BM_LevelLoadAndTeardown(benchmark::State& state) {
    auto runtime = levelRuntime("Rescue");
    const auto enemy = runtime->system<engine::AssetCache>().load<engine::Template>(
        "templates/characters/enemy.json");
    const int characters = static_cast<int>(state.range(0));
    std::vector<engine::SceneObject*> made;
    for (auto _ : state) {
        made.clear();
        for (int i = 0; i < characters; ++i) {
            made.push_back(enemy->makeCopy(
                *runtime, nullptr,
                {-5.25f + 1.5f * static_cast<float>(i % 8), 0.0f, 15.0f + 2.0f * (i / 8)},
                glm::quat(1, 0, 0, 0)));
        }
        runtime->runFrame();
        for (engine::SceneObject* object : made) {
            object->destroy();
        }
        runtime->runFrame();
    }
    state.counters["per_character_us"] = benchmark::Counter(
        static_cast<double>(characters) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelLoadAndTeardown)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
