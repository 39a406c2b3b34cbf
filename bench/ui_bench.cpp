// Cost of the interface per frame: laying out and building the triangles of a screen that
// changed, the same screen when nothing changed or when one row's looks changed, the hit
// tests of a tap, and laying out a paragraph anew.
#include "engine/content/font_file.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::unique_ptr<engine::Runtime> makeRuntime() {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.fontSearchPaths = engine::desktopFontFolders();
    return std::make_unique<engine::Runtime>(std::move(options));
}

engine::LayoutRect& rect(engine::SceneObject& object, glm::vec2 size) {
    auto& r = object.addComponent<engine::LayoutRect>();
    r.m_size = size;
    return r;
}

// A level list: a scroll view over `rows` rows, each a button image with an icon and a
// caption in Latin and Chinese (4 elements a row).
std::unique_ptr<engine::Runtime> levelList(int rows) {
    auto runtime = makeRuntime();
    runtime->system<engine::UiSystem>().setScreenSize({1080, 1920});
    engine::SceneObject& root = runtime->createObject("Canvas");
    root.addComponent<engine::Canvas>();
    engine::SceneObject& view = runtime->createObject("View", &root);
    rect(view, {1000, 1800});
    view.addComponent<engine::Image>();
    auto& scroll = view.addComponent<engine::ScrollView>();
    engine::SceneObject& content = runtime->createObject("Content", &view);
    auto& contentRect = rect(content, {1000, 0});
    contentRect.m_anchorMin = contentRect.m_anchorMax = contentRect.m_pivot = {0.5f, 1.0f};
    auto& column = content.addComponent<engine::VerticalLayout>();
    column.m_fitContent = true;
    column.m_spacing = 10;
    scroll.m_content = &contentRect;
    for (int i = 0; i < rows; ++i) {
        engine::SceneObject& row = runtime->createObject("Row", &content);
        rect(row, {1000, 120});
        row.addComponent<engine::Image>();
        row.addComponent<engine::Button>();
        engine::SceneObject& icon = runtime->createObject("Icon", &row);
        rect(icon, {100, 100}).m_anchorMin = {0.0f, 0.5f};
        icon.addComponent<engine::Image>();
        engine::SceneObject& caption = runtime->createObject("Caption", &row);
        rect(caption, {700, 100});
        caption.addComponent<engine::TextLabel>().setText("Level " + std::to_string(i + 1) +
                                                          " \u5173\u5361");
    }
    runtime->runFrame();
    return runtime;
}

// The list scrolled by one unit each frame (up and down in turn): the list's branch (all
// but the view) laid out again and the triangles built anew.
void BM_LayoutAndMeshOfALevelList(benchmark::State& state) {
    auto runtime = levelList(static_cast<int>(state.range(0)));
    auto& ui = runtime->system<engine::UiSystem>();
    ui.buildMesh();  // glyphs rasterised once
    engine::LayoutRect& content =
        *runtime->currentScene().find("Canvas/View/Content")->component<engine::LayoutRect>();
    const std::uint64_t layouts = ui.layoutCount();
    const std::uint64_t objects = ui.laidOutObjects();
    float step = 1.0f;
    for (auto _ : state) {
        content.setAnchoredY(content.anchoredPosition().y + step);
        step = -step;
        benchmark::DoNotOptimize(ui.buildMesh().vertices.data());
    }
    state.counters["objects_laid_out_per_frame"] = benchmark::Counter(
        static_cast<double>(ui.laidOutObjects() - objects), benchmark::Counter::kAvgIterations);
    state.counters["elements"] = static_cast<double>(ui.buildFrame().elements().size());
    state.counters["layouts_per_frame"] = benchmark::Counter(
        static_cast<double>(ui.layoutCount() - layouts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LayoutAndMeshOfALevelList)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same list when nothing in it changed: the kept layout and triangles are checked.
void BM_IdleFrameOfALevelList(benchmark::State& state) {
    auto runtime = levelList(static_cast<int>(state.range(0)));
    auto& ui = runtime->system<engine::UiSystem>();
    ui.buildMesh();
    ui.buildMesh();  // the layout confirmed
    const std::uint64_t layouts = ui.layoutCount();
    const std::uint64_t meshes = ui.meshCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ui.buildMesh().vertices.data());
    }
    state.counters["layouts_per_frame"] = benchmark::Counter(
        static_cast<double>(ui.layoutCount() - layouts), benchmark::Counter::kAvgIterations);
    state.counters["meshes_per_frame"] = benchmark::Counter(
        static_cast<double>(ui.meshCount() - meshes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleFrameOfALevelList)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// One row in view changes its looks each frame (its caption's text, or its button image's
// colour, in turn between two values): no layout, that row's triangles built again.
void BM_OneRowChangedOnTheList(benchmark::State& state) {
    auto runtime = levelList(100);
    auto& ui = runtime->system<engine::UiSystem>();
    ui.buildMesh();
    ui.buildMesh();
    engine::SceneObject& row = *runtime->currentScene().find("Canvas/View/Content")->children()[3];
    auto& caption = *row.children()[1]->component<engine::TextLabel>();
    auto& image = *row.component<engine::Image>();
    const bool text = state.range(0) == 1;
    const std::string texts[2] = {"Level 4 \u5173\u5361", "Level 44 \u5173\u5361"};
    const engine::Color colors[2] = {{1, 1, 1, 1}, {1, 0.5f, 0.5f, 1}};
    const std::uint64_t layouts = ui.layoutCount();
    const std::uint64_t built = ui.builtElements();
    int turn = 0;
    for (auto _ : state) {
        turn = 1 - turn;
        if (text) {
            caption.setText(texts[turn]);
        } else {
            image.setColor(colors[turn]);
        }
        benchmark::DoNotOptimize(ui.buildMesh().vertices.data());
    }
    state.SetLabel(text ? "text" : "colour");
    state.counters["layouts_per_frame"] = benchmark::Counter(
        static_cast<double>(ui.layoutCount() - layouts), benchmark::Counter::kAvgIterations);
    state.counters["elements_built_per_frame"] = benchmark::Counter(
        static_cast<double>(ui.builtElements() - built), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneRowChangedOnTheList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tap on a row, as the input system routes a tap the interface takes, and the frame drawn
// after it (the button's pressed look came and went: nothing to build).
void BM_PressAndReleaseOnTheList(benchmark::State& state) {
    auto runtime = levelList(static_cast<int>(state.range(0)));
    auto& events = runtime->system<engine::EventSystem>();
    auto& ui = runtime->system<engine::UiSystem>();
    ui.buildMesh();
    const std::uint64_t before = ui.layoutCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(events.takesPress({540, 1500}));
        events.deliverTakenPress({0, engine::PointerPhase::Press, {540, 1500}});
        events.deliver({0, engine::PointerPhase::Release, {540, 1500}});
        benchmark::DoNotOptimize(ui.buildMesh().vertices.data());
    }
    state.counters["layouts_per_tap"] = benchmark::Counter(
        static_cast<double>(ui.layoutCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PressAndReleaseOnTheList)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LayoutOfAParagraph(benchmark::State& state) {
    auto runtime = makeRuntime();
    engine::FontLibrary& fonts = runtime->system<engine::FontLibrary>();
    engine::TextStyle style;
    style.font = fonts.face("DejaVu Sans");
    style.fallbacks = fonts.fallbacks();
    style.size = 40;
    const std::string text =
        "Watch a video to earn 250 coins \u89C2\u770B\u89C6\u9891\u83B7\u5F97\u91D1\u5E01, then "
        "spin the wheel "
        "for a chance at the ultra reward \u8F6C\u52A8\u5E78\u8FD0\u8F6C\u76D8.";
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::layoutText(text, style, {900, 600}).glyphs.data());
    }
}
BENCHMARK(BM_LayoutOfAParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
