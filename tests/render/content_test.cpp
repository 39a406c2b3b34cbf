// The render components as a level designer writes them: a scene file with mesh renderers
// sharing a material file, a trail and a light, read through the content loader.
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// Writes scene and material files into a temporary content directory, loads them through a real
// runtime and checks what ends up in the render components. A test calls write() for its files
// first, then loadScene(), which registers the file as a scene, asks for it and runs a frame;
// object() then looks things up in the current scene. One test checks the values a valid scene
// sets, including those moved into range. The other checks that a bad field stops the load and
// that the log tells which file was at fault.
class RenderContent : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root_);
        engine::RuntimeOptions options;
        options.contentDirectory = root_;
        runtime_ = std::make_unique<engine::Runtime>(std::move(options));
    }
    void TearDown() override {
        // The runtime goes before the files, because it was given this directory as its content
        // directory.
        runtime_.reset();
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& path, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a load reads it.
        std::ofstream(root_ / path) << text;
    }
    // Loads a scene file as the current scene; false when it did not build.
    bool loadScene(const std::string& file = "scene.json") {
        // The builder keeps its own copy of the name, because the registered scene outlives this
        // call and its default argument.
        runtime_->scenes().add(
            file, [file](engine::Scene& scene) { return engine::buildSceneFile(scene, file); });
        runtime_->loadScene(file);
        runtime_->runFrame();
        // Success is judged by which scene is current once the frame has run, so a scene that was
        // registered but failed to build gives false.
        return runtime_->currentScene().name() == file;
    }
    engine::SceneObject& object(const char* name) {
        engine::SceneObject* found = runtime_->currentScene().find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The process id keeps test programs running side by side apart. Tests within one process
    // reuse the path, which TearDown() empties after each.
    std::filesystem::path root_ = std::filesystem::temp_directory_path() /
                                  ("stravo-render-content-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Runtime> runtime_;
};

TEST_F(RenderContent, ASceneConfiguresMeshesTrailAndLight) {
    write("gold.json", R"({"record": "Material", "fields": {"color": "#ffd24d", "lit": true}})");
    write("scene.json", R"({"objects": [
        {"name": "Coin A", "components": [{"type": "MeshRenderer",
            "fields": {"mesh": "Cylinder", "material": "gold.json"}}]},
        {"name": "Coin B", "components": [{"type": "MeshRenderer",
            "fields": {"mesh": "Cylinder", "material": "gold.json", "castShadow": false}}]},
        {"name": "Glass", "components": [{"type": "MeshRenderer",
            "fields": {"mesh": "Sphere", "color": [0.5, 0.8, 1, 0.3], "lit": false}}]},
        {"name": "Bullet", "components": [{"type": "TrailRenderer",
            "fields": {"time": "Infinity", "widthMultiplier": 2, "widthStart": -1,
                       "widthEnd": 0.5, "minVertexDistance": 0.2,
                       "colorGradient": {"start": [1, 0, 0, 1], "end": [1, 0, 0, 0]}}}]},
        {"name": "Sun", "components": [{"type": "DirectionalLight",
            "fields": {"color": [1, 1, 0.9], "intensity": -1, "ambient": "#808080",
                       "shadows": true, "shadowStrength": 2}}]}
    ]})");
    ASSERT_TRUE(loadScene());

    auto* coinA = object("Coin A").component<engine::MeshRenderer>();
    auto* coinB = object("Coin B").component<engine::MeshRenderer>();
    ASSERT_TRUE(coinA && coinB);
    EXPECT_EQ(coinA->m_mesh, engine::PrimitiveMesh::Cylinder);
    ASSERT_NE(coinA->m_material, nullptr);
    // This compares the pointers, so two equal materials loaded separately would fail here.
    EXPECT_EQ(coinA->m_material, coinB->m_material) << "one material file, shared";
    EXPECT_NEAR(coinA->material().m_color.g, 0xd2 / 255.0f, 1e-6f);
    EXPECT_TRUE(coinA->m_castShadow);
    EXPECT_FALSE(coinB->m_castShadow);
    // Coin A now has a private copy. Coin B must still see the alpha of 1 that the six-digit
    // colour in the file gives.
    coinA->ownMaterial().m_color.a = 0.5f;
    EXPECT_FLOAT_EQ(coinB->material().m_color.a, 1.0f);

    const auto* glass = object("Glass").component<engine::MeshRenderer>();
    // No material file is named here, so the inline colour counts, and its alpha of 0.3 makes the
    // mesh transparent.
    EXPECT_TRUE(glass->material().transparent());
    EXPECT_FALSE(glass->material().m_lit);

    const auto* trail = object("Bullet").component<engine::TrailRenderer>();
    EXPECT_EQ(trail->m_time, std::numeric_limits<float>::infinity());
    EXPECT_EQ(trail->m_widthStart, 0.0f) << "a negative width is raised to 0";
    EXPECT_EQ(trail->m_colorGradient.m_end, (engine::Color{1, 0, 0, 0}));

    const auto* sun = object("Sun").component<engine::DirectionalLight>();
    // The scene asks for an intensity of -1 and a shadow strength of 2; validation moves them to
    // the nearest allowed ends, 0 and 1.
    EXPECT_EQ(sun->m_intensity, 0.0f);
    EXPECT_EQ(sun->m_shadowStrength, 1.0f);
}

TEST_F(RenderContent, AnUnknownMeshOrAMissingMaterialIsRefusedSayingWhere) {
    const struct {
        const char* file;
        const char* fields;
        const char* expected;
    } cases[] = {
        {"cone.json", R"({"mesh": "Cone"})", "\"Cone\" is not a value of PrimitiveMesh"},
        {"lost.json", R"({"material": "missing.json"})", "missing.json"},
    };
    for (const auto& c : cases) {
        write(c.file, std::string(R"({"objects": [{"name": "Thing", "components": [
            {"type": "MeshRenderer", "fields": )") +
                          c.fields + "}]}]}");
        // A new capture for each case, so an error logged for the first file cannot satisfy the
        // check for the second.
        engine::ScopedLogCapture log;
        EXPECT_FALSE(loadScene(c.file)) << c.fields;
        bool named = false;
        for (const auto& line : log.sink().lines()) {
            // Both texts must stand in the same line: an error that gives the reason without the
            // scene file does not count.
            named = named || (line.text.find(c.file) != std::string::npos &&
                              line.text.find(c.expected) != std::string::npos);
        }
        EXPECT_TRUE(named) << "no error names the file and " << c.expected << ": "
                           << (log.sink().lines().empty() ? "" : log.sink().lines().front().text);
    }
}

}  // namespace
