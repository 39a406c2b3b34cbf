// The camera: a perspective view of the scene from its object's transform.
//
// Screen positions are in pixels with the origin at the bottom-left corner of the viewport,
// x to the right and y up (the input layer turns window coordinates into this). The camera
// looks along its object's +Z with +Y up. The scene's main camera is the first active one
// whose `m_isMain` is set and that draws to the screen; the runtime keeps the list of
// running cameras, so finding it walks no tree.
//
// A camera given a render target (`setTargetTexture`) draws into it instead of the screen,
// before the main picture of each frame, at the target's size: it is never the main camera
// while the target lives (so an off-screen camera is best made with `m_isMain` off, which
// keeps it off the screen between two targets too). Its culling mask says which render
// layers it sees: a renderer on layer i is drawn when bit i is set, so a preview figure on a
// layer of its own is seen by its off-screen camera and by no other.
#pragma once

#include "engine/physics/ray.h"
#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

class RenderTarget;
class Runtime;

class Camera : public Component {
public:
    // Vertical field of view in degrees, and the clip distances.
    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_isMain = true;
    // What the renderer clears to: a vertical gradient from bottom to top (equal for a plain
    // colour).
    Color m_backgroundBottom{0.53f, 0.78f, 0.96f, 1.0f};
    Color m_backgroundTop{0.80f, 0.91f, 1.0f, 1.0f};
    // The render layers it sees (bit i: layer i); all of them unless told otherwise.
    std::uint32_t m_cullingMask = 0xFFFFFFFFu;

    // Whether it sees a renderer on this layer (0 to 31).
    bool seesLayer(int layer) const { return (m_cullingMask >> (layer & 31)) & 1u; }

    // Draws into this target from the next frame on (none: back to the screen).
    void setTargetTexture(Handle<RenderTarget> target);
    const Handle<RenderTarget>& targetTexture() const { return target_; }
    // Whether it draws into a target that still lives.
    bool drawsOffScreen() const { return static_cast<bool>(target_); }

    // The viewport in pixels; the window sets it each frame, headless runs keep the --size screen.
    void setViewportSize(int width, int height);
    glm::ivec2 viewportSize() const { return viewport_; }
    float aspect() const {
        return static_cast<float>(viewport_.x) / static_cast<float>(viewport_.y);
    }

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    // A ray from the near plane through the screen point (pixels, bottom-left origin).
    Ray screenPointToRay(const glm::vec2& pixel) const;
    // The screen point of a world point: x, y in pixels, z its depth in world units along
    // the camera's forward axis (negative behind the camera).
    glm::vec3 worldToScreen(const glm::vec3& world) const;

    // The main camera of the loaded scenes (running, `m_isMain`, not drawing off screen), or
    // nullptr.
    static Camera* main(const Runtime& runtime);

    void validate();

    void onEnabled() override;
    void onDisabled() override;

private:
    // The matrices as of the pose and settings they were made from; a drag asks for a ray
    // at every move, and the camera seldom moves.
    struct Matrices {
        std::uint64_t moves = ~std::uint64_t(0);  // the transform's move count
        float fieldOfView = 0.0f;
        float near = 0.0f;
        float far = 0.0f;
        glm::ivec2 viewport{0};
        glm::mat4 view{1.0f};
        glm::mat4 projection{1.0f};
        glm::mat4 inverseViewProjection{1.0f};
    };
    const Matrices& matrices() const;

    glm::ivec2 viewport_{540, 960};
    Handle<RenderTarget> target_;
    mutable Matrices matrices_;
};

}  // namespace engine
