// Materials: shared assets, inline colours and a renderer's own copy.
#include "engine/render/mesh_renderer.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks which material a mesh renderer answers with: its own copy once ownMaterial() has been
// called, otherwise the shared asset, and without an asset its inline colour and lit flag. The
// copy is made on the first call from whatever material applied then, and changing it leaves the
// shared asset and other renderers as they were.
TEST(MeshRendererMaterial, AnOwnCopyChangesThatRendererAlone) {
    auto runtime = testing_support::makeRuntime();
    // The asset is const, so a renderer can only change its look through a copy.
    const auto shared =
        std::make_shared<const engine::Material>(engine::Material{{0.9f, 0.8f, 0.1f, 1.0f}, true});
    auto& fading = runtime->createObject("Bullet").addComponent<engine::MeshRenderer>();
    auto& other = runtime->createObject("OtherBullet").addComponent<engine::MeshRenderer>();
    fading.m_material = shared;
    other.m_material = shared;

    engine::Material& own = fading.ownMaterial();
    EXPECT_EQ(own, *shared) << "the copy starts as the material it replaces";
    own.m_color.a = 0.25f;

    // The addresses are compared, because a second copy would lose the alpha set above.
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
    // The copy holds the red of 0.2 from before, so this change must not show.
    renderer.m_color = {1, 1, 1, 1};
    EXPECT_FLOAT_EQ(renderer.material().m_color.r, 0.2f);
}

}  // namespace
