// Cost of the content layer: copying a 200-object template, loading a 1,000-object scene,
// parsing a file with one very wide object.
#include "engine/content/asset_cache.h"
#include "engine/content/content_json.h"
#include "engine/content/manifest.h"
#include "engine/content/registration.h"
#include "engine/content/template.h"
#include "engine/scene/runtime.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <fstream>

namespace {

// A component with the kind of fields a level's objects carry.
struct BenchPart : engine::Component {
    float m_speed = 1.0f;
    std::int32_t m_health = 3;
    glm::vec3 m_offset{0.0f};
    engine::Color m_tint;
    engine::Handle<engine::SceneObject> m_target;
};

const auto registered = engine::registerComponent<BenchPart>("BenchPart")
                            .field("speed", &BenchPart::m_speed)
                            .field("m_health", &BenchPart::m_health)
                            .field("m_offset", &BenchPart::m_offset)
                            .field("m_tint", &BenchPart::m_tint)
                            .field("m_target", &BenchPart::m_target);

// Groups of ten: a group object and nine parts, each part aiming at its group.
engine::Json objects(int count, const std::string& prefix) {
    engine::Json groups = engine::Json::array();
    for (int g = 0; g * 10 < count; ++g) {
        const std::string group = "Group" + std::to_string(g);
        engine::Json children = engine::Json::array();
        for (int i = 1; i < 10 && g * 10 + i < count; ++i) {
            children.push_back({{"name", "Part" + std::to_string(i)},
                                {"position", {i, 0, g}},
                                {"rotation", {0, i * 10, 0}},
                                {"components",
                                 {{{"type", "BenchPart"},
                                   {"fields",
                                    {{"speed", 2.5},
                                     {"m_health", i},
                                     {"m_offset", {0, 1, 0}},
                                     {"m_tint", "#ff8000"},
                                     {"m_target", prefix + group}}}}}}});
        }
        groups.push_back({{"name", group}, {"children", children}});
    }
    return groups;
}

struct Content {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("stravo-bench-" + std::to_string(getpid()));
    Content() {
        std::filesystem::create_directories(root);
        engine::Json tpl = {{"object", {{"name", "Level"}, {"children", objects(199, "Level/")}}}};
        std::ofstream(root / "level.json") << tpl.dump();
        engine::Json scene = {{"objects", objects(1000, "")}};
        std::ofstream(root / "scene.json") << scene.dump();
    }
    ~Content() { std::filesystem::remove_all(root); }
    std::unique_ptr<engine::Runtime> runtime() const {
        engine::RuntimeOptions options;
        options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
        options.contentDirectory = root;
        return std::make_unique<engine::Runtime>(std::move(options));
    }
};

void BM_InstantiateTemplate200(benchmark::State& state) {
    Content content;
    auto runtime = content.runtime();
    auto tpl = runtime->system<engine::AssetCache>().load<engine::Template>("level.json");
    for (auto _ : state) {
        engine::SceneObject* copy = tpl->makeCopy(*runtime);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        runtime->destroy(*copy);
        runtime->processDestruction();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(tpl->objectCount());
}
BENCHMARK(BM_InstantiateTemplate200)->Unit(benchmark::kMicrosecond);

// Parsing the file and building it, as the first load of a scene does.
void BM_LoadScene1000FromFile(benchmark::State& state) {
    Content content;
    auto runtime = content.runtime();
    for (auto _ : state) {
        runtime->system<engine::AssetCache>().clear();
        auto scene = engine::Scene::detached(*runtime, "bench");
        benchmark::DoNotOptimize(engine::buildSceneFile(*scene, "scene.json"));
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene1000FromFile)->Unit(benchmark::kMicrosecond);

// A scene loaded again (the game scene between levels): the parsed file is cached.
void BM_LoadScene1000Cached(benchmark::State& state) {
    Content content;
    auto runtime = content.runtime();
    for (auto _ : state) {
        auto scene = engine::Scene::detached(*runtime, "bench");
        benchmark::DoNotOptimize(engine::buildSceneFile(*scene, "scene.json"));
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene1000Cached)->Unit(benchmark::kMicrosecond);

// The whole scene change through the runtime: build, drop the old scene, create and enable
// the new one's components.
void BM_SceneChange1000(benchmark::State& state) {
    Content content;
    auto runtime = content.runtime();
    runtime->scenes().add("A",
                          [](engine::Scene& s) { return engine::buildSceneFile(s, "scene.json"); });
    runtime->scenes().add("B",
                          [](engine::Scene& s) { return engine::buildSceneFile(s, "scene.json"); });
    bool flip = false;
    for (auto _ : state) {
        runtime->loadScene(flip ? "A" : "B");
        flip = !flip;
        runtime->runFrame();
    }
}
BENCHMARK(BM_SceneChange1000)->Unit(benchmark::kMicrosecond);

// Parsing alone, of a file whose one object has `range(0)` members (each a small object):
// the time grows with the width in step, as no step walks all the members so far.
void BM_ParseWideObject(benchmark::State& state) {
    const auto members = static_cast<int>(state.range(0));
    std::string text = R"({"wide": {)";
    for (int i = 0; i < members; ++i) {
        text += (i ? ", " : "") + std::string("\"k") + std::to_string(i) + R"(": {"n": )" +
                std::to_string(i) + "}";
    }
    text += "}}";
    for (auto _ : state) {
        engine::ContentFaults faults;
        benchmark::DoNotOptimize(engine::parseContentJson(text, "wide.json", faults));
    }
    state.SetItemsProcessed(state.iterations() * members);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseWideObject)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
