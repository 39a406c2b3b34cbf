// Frame time of the renderer: 300 meshes at 540x960, in a window (run under xvfb-run where
// there is no display). Each iteration runs one frame and waits for the driver to finish it.
#include "bench/bench_window.h"
#include "engine/physics/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/runtime.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

// A level-like scene: a ground, primitives of every kind spread in view (one in twenty
// transparent), one trail, a light. Arguments: samples per pixel, the shadow map's side in
// texels (0: no shadows), the number of primitives.
void BM_Frame(benchmark::State& state) {
    const std::unique_ptr<engine::Window> window = stravo::bench::openBenchWindow(state);
    if (!window) {
        return;
    }
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.headless = false;
    engine::Runtime runtime(std::move(options));
    auto& render = runtime.system<engine::RenderSystem>();
    if (const engine::Status attached = render.attach(*window); !attached) {
        state.SkipWithError(attached.reason().c_str());
        return;
    }
    render.setMultisampling(static_cast<int>(state.range(0)));

    engine::SceneObject& cameraObject = runtime.createObject("Camera");
    cameraObject.transform().setLocalPosition({0, 12, -11});
    cameraObject.transform().setLocalEulerAngles({45, 0, 0});
    cameraObject.addComponent<engine::Camera>();
    engine::SceneObject& sun = runtime.createObject("Sun");
    sun.transform().setRotation(
        glm::quatLookAtLH(glm::normalize(glm::vec3(0.35f, -1, 0.5f)), glm::vec3(0, 1, 0)));
    sun.addComponent<engine::DirectionalLight>().m_shadows = state.range(1) != 0;
    render.setShadowResolution(static_cast<int>(state.range(1)));
    engine::SceneObject& ground = runtime.createObject("Ground");
    ground.transform().setLocalScale({1.2f, 1, 2.0f});
    ground.transform().setLocalPosition({0, 0, 4});
    auto& groundRenderer = ground.addComponent<engine::MeshRenderer>();
    groundRenderer.m_mesh = engine::PrimitiveMesh::Plane;
    groundRenderer.m_castShadow = false;

    for (int i = 0; i < state.range(2); ++i) {
        engine::SceneObject& object = runtime.createObject("Mesh");
        const float x = static_cast<float>(i % 15) * 0.8f - 5.6f;
        const float z = static_cast<float>(i / 15) * 0.9f - 4.0f;
        object.transform().setLocalPosition({x, 0.4f, z});
        object.transform().setLocalScale(glm::vec3(0.5f));
        object.transform().setLocalEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        auto& renderer = object.addComponent<engine::MeshRenderer>();
        renderer.m_mesh = static_cast<engine::PrimitiveMesh>(i % 4);  // every kind but the plane
        renderer.m_color = {0.5f + 0.5f * std::sin(static_cast<float>(i)), 0.6f, 0.8f,
                            i % 20 == 0 ? 0.5f : 1.0f};
    }
    engine::SceneObject& bullet = runtime.createObject("Bullet");
    auto& trail = bullet.addComponent<engine::TrailRenderer>();
    trail.m_time = 1.0f;
    trail.m_widthStart = 0.3f;

    int frame = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(frame++) / 60.0f;
        bullet.transform().setLocalPosition(
            {3.0f * std::sin(t * 2.0f), 1.0f, 3.0f * std::cos(t * 1.3f)});
        runtime.runFrame();
        render.finish();
    }
    state.counters["meshes"] =
        render.lastFrame().opaqueMeshes + render.lastFrame().transparentItems;
}
BENCHMARK(BM_Frame)
    ->ArgNames({"samples", "shadowmap", "meshes"})
    ->Args({4, 1024, 300})  // the renderer's defaults
    ->Args({4, 2048, 300})
    ->Args({1, 1024, 300})
    ->Args({4, 0, 300})
    ->Args({1, 0, 300})
    ->Args({4, 1024, 60})  // about a level's worth
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The renderer's own CPU work for the same 300 meshes, without a window: finding the
// renderers (argument 1: by a walk of the trees, as every frame did before the renderer kept
// its lists; 0: from the kept lists, as a frame in which the trees kept their shape), their
// world matrices and bounds, and sorting them.
void BM_DrawList300Meshes(benchmark::State& state) {
    engine::Runtime runtime;
    for (int i = 0; i < 300; ++i) {
        engine::SceneObject& object = runtime.createObject("Mesh");
        object.transform().setLocalPosition(
            {static_cast<float>(i % 15), 0.4f, static_cast<float>(i / 15)});
        auto& renderer = object.addComponent<engine::MeshRenderer>();
        renderer.m_mesh = static_cast<engine::PrimitiveMesh>(i % 4);
        renderer.m_color.a = i % 20 == 0 ? 0.5f : 1.0f;
    }
    const glm::mat4 view =
        glm::lookAtLH(glm::vec3(0, 12, -11), glm::vec3(0, 0, 4), glm::vec3(0, 1, 0));
    const bool walk = state.range(0) != 0;
    const std::vector<engine::MeshRenderer*> meshes = runtime.findAll<engine::MeshRenderer>();
    const std::vector<engine::TrailRenderer*> trails = runtime.findAll<engine::TrailRenderer>();
    for (auto _ : state) {
        const engine::DrawList list =
            walk ? engine::buildDrawList(runtime.findAll<engine::MeshRenderer>(),
                                         runtime.findAll<engine::TrailRenderer>(), view)
                 : engine::buildDrawList(meshes, trails, view);
        benchmark::DoNotOptimize(list.opaque.data());
    }
}
BENCHMARK(BM_DrawList300Meshes)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
