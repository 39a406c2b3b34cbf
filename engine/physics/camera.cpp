/*
 * Keeps the camera's view and projection, converts between screen pixels and world space, and
 * finds the main camera. Conversions in both directions draw on one cached set of matrices,
 * rebuilt only when the pose, lens settings or viewport differ from those it was made with.
 * Cameras enter a per-runtime list when enabled and leave it when disabled, and the main camera
 * search starts from that list.
 */
#include "engine/physics/camera.h"

#include "engine/content/registration.h"
#include "engine/render/render_target.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// The cameras running now, in the order they started running.
class RunningCameras : public System {
public:
    explicit RunningCameras(Runtime&) {}
    std::vector<Camera*> cameras;
};

const auto registered = registerComponent<Camera>("Camera")
                            .field("fieldOfView", &Camera::m_fieldOfView)
                            .field("near", &Camera::m_near)
                            .field("far", &Camera::m_far)
                            .field("isMain", &Camera::m_isMain)
                            .field("backgroundBottom", &Camera::m_backgroundBottom)
                            .field("backgroundTop", &Camera::m_backgroundTop)
                            .field("cullingMask", &Camera::m_cullingMask)
                            .validate(&Camera::validate);

}  // namespace

void Camera::validate() {
    m_fieldOfView = glm::clamp(m_fieldOfView, 1.0f, 179.0f);
    m_near = glm::max(m_near, 0.001f);
    // Uses the near distance already corrected above, so the order matters: near 0 and far 0
    // become 0.001 and 0.002.
    m_far = glm::max(m_far, m_near + 0.001f);
}

void Camera::setViewportSize(int width, int height) {
    // At least one pixel each way, since aspect() divides by the height.
    viewport_ = {glm::max(width, 1), glm::max(height, 1)};
}

void Camera::setTargetTexture(Handle<RenderTarget> target) {
    target_ = std::move(target);
    // Takes the target's size at once; with no live target the viewport keeps its last size.
    if (const RenderTarget* drawn = target_.get()) {
        setViewportSize(drawn->size().x, drawn->size().y);
    }
}

const Camera::Matrices& Camera::matrices() const {
    const Transform& t = transform();
    Matrices& m = matrices_;
    // The stored move count starts at the largest 64-bit value, so the first call finds a mismatch
    // and builds the matrices.
    if (m.moves == t.moveCount() && m.fieldOfView == m_fieldOfView && m.near == m_near &&
        m.far == m_far && m.viewport == viewport_) {
        return m;
    }
    const glm::vec3 eye = t.position();
    m.view = glm::lookAtLH(eye, eye + t.forward(), t.up());
    m.projection = glm::perspectiveLH_NO(glm::radians(m_fieldOfView), aspect(), m_near, m_far);
    m.inverseViewProjection = glm::inverse(m.projection * m.view);
    m.moves = t.moveCount();  // read after the pose, which is up to date now
    m.fieldOfView = m_fieldOfView;
    m.near = m_near;
    m.far = m_far;
    m.viewport = viewport_;
    return m;
}

glm::mat4 Camera::viewMatrix() const {
    return matrices().view;
}

glm::mat4 Camera::projectionMatrix() const {
    return matrices().projection;
}

Ray Camera::screenPointToRay(const glm::vec2& pixel) const {
    // Maps pixels to -1..1: in a 540 by 960 viewport, (270, 480) gives (0, 0) and (540, 960) gives
    // (1, 1).
    const glm::vec2 ndc = pixel / glm::vec2(viewport_) * 2.0f - 1.0f;
    const glm::mat4& inverse = matrices().inverseViewProjection;
    // Depth -1 is the near plane and 1 the far plane, matching the _NO projection; another depth
    // convention would need other values here.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray{glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 Camera::worldToScreen(const glm::vec3& world) const {
    const Matrices& m = matrices();
    const glm::vec4 view = m.view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = m.projection * view;
    // A point level with the camera has w near 0 and cannot be divided; it lands at the viewport's
    // centre.
    const glm::vec2 ndc = glm::abs(clip.w) > 1e-6f ? glm::vec2(clip) / clip.w : glm::vec2(0.0f);
    const glm::vec2 pixel = (ndc + 1.0f) * 0.5f * glm::vec2(viewport_);
    return {pixel, view.z};
}

void Camera::onEnabled() {
    runtime().system<RunningCameras>().cameras.push_back(this);
}

void Camera::onDisabled() {
    auto& running = runtime().system<RunningCameras>().cameras;
    running.erase(std::remove(running.begin(), running.end(), this), running.end());
}

Camera* Camera::main(const Runtime& runtime) {
    const RunningCameras* running = runtime.findSystem<RunningCameras>();
    if (!running) {
        return nullptr;
    }
    Camera* found = nullptr;
    int candidates = 0;
    // With one candidate or none, this pass over the list settles the answer. The list is in
    // enabling order, not hierarchy order, so several candidates need the slower walk below.
    for (Camera* camera : running->cameras) {
        if (camera->m_isMain && camera->isAlive() && !camera->drawsOffScreen()) {
            found = camera;
            ++candidates;
        }
    }
    if (candidates <= 1) {
        return found;
    }
    // Several: the first in hierarchy order, as a walk of the loaded scenes meets them.
    for (Camera* camera : runtime.findAll<Camera>()) {
        if (camera->m_isMain && camera->isRunning() && !camera->drawsOffScreen()) {
            return camera;
        }
    }
    return nullptr;
}

}  // namespace engine
