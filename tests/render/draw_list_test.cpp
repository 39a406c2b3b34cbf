// The order of a frame's draws: opaque nearest first, transparent farthest first.
#include "engine/render/draw_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace {

// Builds draw lists from renderers placed along the Z axis and checks which pass each lands in and
// in what order. mesh() and the trail test put pointers to the components in two vectors, build()
// hands these to buildDrawList() with a fixed view matrix, and names() turns the result into
// object names that can be compared. The last test needs no runtime and checks how a box's bounds
// are carried into world space.
class DrawOrder : public ::testing::Test {
protected:
    engine::MeshRenderer& mesh(const char* name, float z, float alpha) {
        engine::SceneObject& object = runtime_->createObject(name);
        object.transform().setLocalPosition({0, 0, z});
        auto& renderer = object.addComponent<engine::MeshRenderer>();
        // The alpha goes into the inline colour, which decides the pass as long as the renderer
        // has no material of its own.
        renderer.m_color.a = alpha;
        meshes_.push_back(&renderer);
        return renderer;
    }
    std::vector<std::string> names(const std::vector<engine::DrawItem>& items) const {
        std::vector<std::string> out;
        for (const auto& item : items) {
            // An item without a mesh is taken to be a trail, so exactly one of the two pointers is
            // expected to be set.
            out.push_back(item.mesh ? item.mesh->name() : item.trail->name());
        }
        return out;
    }
    engine::DrawList build() const {
        // A camera at z = -10 looking along +Z.
        const glm::mat4 view =
            glm::lookAtLH(glm::vec3(0, 0, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        return engine::buildDrawList(meshes_, trails_, view);
    }

    // The vectors below hold plain pointers to components that live in this runtime, so they are
    // only good while it exists.
    std::unique_ptr<engine::Runtime> runtime_ = testing_support::makeRuntime();
    std::vector<engine::MeshRenderer*> meshes_;
    std::vector<engine::TrailRenderer*> trails_;
};

TEST_F(DrawOrder, TransparentBackToFrontAfterOpaqueFrontToBack) {
    // Made in mixed order so that creation order cannot pass for sorting. From the camera at z =
    // -10 the distances are 8, 18, 16, 11 and 13.
    mesh("GlassNear", -2, 0.5f);
    mesh("WallFar", 8, 1.0f);
    mesh("GlassFar", 6, 0.5f);
    mesh("WallNear", 1, 1.0f);
    mesh("GlassMiddle", 3, 0.9f);
    const engine::DrawList list = build();
    EXPECT_EQ(names(list.opaque), (std::vector<std::string>{"WallNear", "WallFar"}));
    EXPECT_EQ(names(list.transparent),
              (std::vector<std::string>{"GlassFar", "GlassMiddle", "GlassNear"}));
}

TEST_F(DrawOrder, FadingRendererMovesToTheTransparentPassAndStopsCasting) {
    auto& bullet = mesh("Bullet", 2, 1.0f);
    mesh("Glass", 4, 0.5f);
    // Alpha 0 is dropped altogether rather than moved: this mesh is missing from the transparent
    // list further down too.
    mesh("Gone", 3, 1.0f).ownMaterial().m_color.a = 0.0f;  // faded out: nothing to draw
    EXPECT_EQ(names(build().opaque), (std::vector<std::string>{"Bullet"}));
    EXPECT_TRUE(build().opaque.front().castShadow);

    // Bullet is 12 from the camera and Glass 14, so Bullet comes last in the back-to-front list.
    bullet.ownMaterial().m_color.a = 0.6f;
    const engine::DrawList list = build();
    EXPECT_TRUE(list.opaque.empty());
    EXPECT_EQ(names(list.transparent), (std::vector<std::string>{"Glass", "Bullet"}));
    EXPECT_FALSE(list.transparent.back().castShadow);
}

TEST_F(DrawOrder, TrailsSortWithTransparentMeshesAndDisabledRenderersAreLeftOut) {
    mesh("GlassNear", 0, 0.5f);
    mesh("GlassFar", 9, 0.5f);
    mesh("Hidden", 5, 0.5f).setEnabled(false);
    engine::SceneObject& streak = runtime_->createObject("Streak");
    auto& trail = streak.addComponent<engine::TrailRenderer>();
    // With an endless lifetime no point expires between the frames, so the centre of the trail
    // depends on the positions alone.
    trail.m_time = std::numeric_limits<float>::infinity();
    trails_.push_back(&trail);
    EXPECT_EQ(names(build().transparent), (std::vector<std::string>{"GlassFar", "GlassNear"}))
        << "a trail without points draws nothing";

    // One frame for each position lets the trail take up a point there. The object itself stops at
    // z = 7, while the trail is sorted by its middle, between the glass at 0 and at 9.
    for (const float z : {3.0f, 5.0f, 7.0f}) {  // centre of the points at z = 5
        streak.transform().setLocalPosition({0, 0, z});
        runtime_->runFrame();
    }
    EXPECT_EQ(names(build().transparent),
              (std::vector<std::string>{"GlassFar", "Streak", "GlassNear"}));
}

TEST(DrawBounds, ARotatedScaledBoxKeepsItsExtentsInWorldSpace) {
    // The unit box scaled by (4, 1, 2) has half sizes 2, 0.5 and 1. The quarter turn about Y swaps
    // the first and last, giving 1, 0.5 and 2 around the centre (1, 2, 3), so X runs from 0 to 2
    // and Z from 1 to 5.
    const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)),
                                        glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                            glm::scale(glm::mat4(1), glm::vec3(4, 1, 2));
    glm::vec3 low, high;
    engine::transformBounds(model, glm::vec3(-0.5f), glm::vec3(0.5f), low, high);
    // The 4-long X side now lies along Z, the 2-long Z side along X.
    EXPECT_NEAR(low.x, 0.0f, 1e-5f);
    EXPECT_NEAR(high.x, 2.0f, 1e-5f);
    EXPECT_NEAR(low.y, 1.5f, 1e-5f);
    EXPECT_NEAR(high.y, 2.5f, 1e-5f);
    EXPECT_NEAR(low.z, 1.0f, 1e-5f);
    EXPECT_NEAR(high.z, 5.0f, 1e-5f);
}

}  // namespace
