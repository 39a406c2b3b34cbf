// Materials: shared assets, inline colours and a renderer's own copy.
#include "engine/content/asset_types.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(MeshRendererMaterial, AnOwnCopyChangesThatRendererAlone) {
    auto runtime = testing_support::makeRuntime();
    const auto shared =
        std::make_shared<const engine::Material>(engine::Material{{0.9f, 0.8f, 0.1f, 1.0f}, true});
    auto& fading = runtime->createObject("Bullet").addComponent<engine::MeshRenderer>();
    auto& other = runtime->createObject("OtherBullet").addComponent<engine::MeshRenderer>();
    fading.m_material = shared;
    other.m_material = shared;

    engine::Material& own = fading.ownMaterial();
    EXPECT_EQ(own, *shared) << "the copy starts as the material it replaces";
    own.m_color.a = 0.25f;

    EXPECT_EQ(&fading.ownMaterial(), &own) << "later calls answer the same copy";
    EXPECT_FLOAT_EQ(fading.material().m_color.a, 0.25f);
    EXPECT_FLOAT_EQ(fading.material().m_color.r, 0.9f) << "fading keeps the colour";
    EXPECT_TRUE(fading.material().transparent());
    EXPECT_EQ(other.material(), *shared);
    EXPECT_FLOAT_EQ(shared->m_color.a, 1.0f);
    EXPECT_FALSE(other.hasOwnMaterial());
}

TEST(MeshRendererMaterial, InlineColourStandsInWhenNoAssetIsNamed) {
    auto runtime = testing_support::makeRuntime();
    auto& renderer = runtime->createObject("Box").addComponent<engine::MeshRenderer>();
    renderer.m_color = {0.2f, 0.4f, 0.6f, 0.5f};
    renderer.m_lit = false;
    EXPECT_EQ(renderer.material(), (engine::Material{{0.2f, 0.4f, 0.6f, 0.5f}, false}));
    // The own copy is taken from the inline colour too, and then no longer follows it.
    renderer.ownMaterial();
    renderer.m_color = {1, 1, 1, 1};
    EXPECT_FLOAT_EQ(renderer.material().m_color.r, 0.2f);
}

class MaterialFile : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(path_); }
    std::shared_ptr<const engine::Material> load(const std::string& text, std::string& error) {
        std::ofstream(path_) << text;
        const engine::AssetType* type = engine::findAssetType(typeid(engine::Material));
        EXPECT_NE(type, nullptr);
        return type ? std::static_pointer_cast<const engine::Material>(type->load(path_, error))
                    : nullptr;
    }
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() /
        ("stravo-material-test-" + std::to_string(::getpid()) + ".material");
};

TEST_F(MaterialFile, ReadsItsFields) {
    std::string error;
    const auto material = load(R"({"m_color": "#ff800080", "m_lit": false})", error);
    ASSERT_NE(material, nullptr) << error;
    EXPECT_FLOAT_EQ(material->m_color.r, 1.0f);
    EXPECT_NEAR(material->m_color.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(material->m_color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(material->m_lit);
}

TEST_F(MaterialFile, RefusesABrokenFileSayingWhere) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"m_color": [1, 0]})", "/m_color: expected a colour"},
        {R"({"m_colour": [1, 0, 0]})", "\"m_colour\" is not a field of Material"},
        {R"({"m_color": )", "is not valid JSON"},
        {R"([1, 2])", "expected an object of the fields of Material"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(load(c.text, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    }
}

}  // namespace
