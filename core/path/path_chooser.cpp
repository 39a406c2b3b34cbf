/*
 * Turns drag events into a growing list of world points and signals when the list is complete. A
 * start call seeds the list, fixes the plane and enables the drag surface; each accepted move then
 * goes from screen point to plane point, zone test and storage; the end disables the surface and
 * raises OnPathChoosed, after which the list can be taken. The image's enabled flag doubles as the
 * "still choosing" state.
 */
#include "core/path/path_chooser.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/physics/camera.h"
#include "engine/physics/collider.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered =
    engine::registerComponent<PathChooser>("PathChooser")
        .field("m_pathChoosingApproximationAmount", &PathChooser::m_pathChoosingApproximationAmount)
        .field("m_zoneOfPathChoosing", &PathChooser::m_zoneOfPathChoosing)
        .validate(&PathChooser::OnValidate);

}  // namespace

void PathChooser::OnValidate() {
    // Keeps the spacing at 0.01 or more: 0 becomes 0.01, 0.25 stays. With a negative spacing even
    // a resting finger would append points.
    m_pathChoosingApproximationAmount =
        std::max(m_pathChoosingApproximationAmount, m_approximatingEpsilon);
}

void PathChooser::onCreated() {
    m_mainCamera = engine::Camera::main(runtime());
    m_dragProvider = object().component<engine::Image>();
    if (m_dragProvider) {
        // Disabled means no path is in progress, so IsPathFound holds before the first start.
        m_dragProvider->setEnabled(false);
    } else {
        engine::log::error("the path chooser on \"{}\" has no image to take the drag",
                           object().path());
    }
}

void PathChooser::StartChoosingPath(const glm::vec3& startPositionOfPath, int pointerId) {
    if (m_dragProvider) {
        m_dragProvider->setEnabled(true);
    }
    m_pointerOfPath = pointerId;
    m_chosenPathBuffer->push_back(startPositionOfPath);
    // Without this reset, a reader would get the previous path's last finger position until the
    // first move arrives.
    m_currentNotApproximatedPoint = startPositionOfPath;
    ChoosePlaneParallelToXZPlane(startPositionOfPath.y);
}

bool PathChooser::IsPathFound() const {
    return !m_dragProvider || !m_dragProvider->enabled();
}

PathPointer PathChooser::GivePathBufferAndPrepareForChoosingNextPath() {
    if (!IsPathFound()) {
        engine::log::error("Path is not found!");
        return nullptr;
    }
    // The buffer must not stay null: StartChoosingPath and GetPeekOfCurrentPath dereference it
    // unchecked.
    return std::exchange(m_chosenPathBuffer, std::make_unique<Path>());
}

std::optional<glm::vec3> PathChooser::GetPeekOfCurrentPath() const {
    if (m_chosenPathBuffer->empty()) {
        return std::nullopt;
    }
    return m_chosenPathBuffer->back();
}

bool PathChooser::IsPointInZoneOfPathChoosing(const glm::vec3& point) const {
    const engine::Collider* zone = m_zoneOfPathChoosing.get();
    return zone && zone->bounds().contains(point);
}

void PathChooser::DragMoved(const glm::vec2& pointOnUI) {
    ConsiderPointOnPlane(GetPointTranslatedOnPlane(pointOnUI));
}

void PathChooser::ConsiderPointOnPlane(const glm::vec3& point) {
    if (!IsPointInZoneOfPathChoosing(point)) {
        return;
    }
    // Set before the spacing test, so the finger point moves smoothly while stored points stay
    // sparse. With spacing 0.25 and the last stored point at x = 1.0, a point at 1.2 only moves
    // the finger point; one at 1.3 is also stored.
    m_currentNotApproximatedPoint = point;
    // Only the last stored point is compared; a path being chosen is never empty, but a
    // drag delivered without a start must not read an empty list.
    if (m_chosenPathBuffer->empty() ||
        glm::distance(point, m_chosenPathBuffer->back()) > m_pathChoosingApproximationAmount) {
        m_chosenPathBuffer->push_back(point);
    }
}

void PathChooser::DragEnded() {
    if (m_dragProvider) {
        // Goes off before the notification, so a listener that takes the path inside OnPathChoosed
        // finds IsPathFound true.
        m_dragProvider->setEnabled(false);
    }
    m_pointerOfPath.reset();
    OnPathChoosed.raise();
}

void PathChooser::onDragBegin(const engine::PointerEvent& event) {
    // A path whose finger lifted without drawing waits for the next touch to draw it.
    const engine::EventSystem* events = runtime().findSystem<engine::EventSystem>();
    const bool ownerDown = m_pointerOfPath && events && events->isPointerDown(*m_pointerOfPath);
    if (!IsPathFound() && !ownerDown) {
        m_pointerOfPath = event.pointerId;
    }
}

void PathChooser::onDragMove(const engine::PointerEvent& event) {
    // An empty optional equals no id, so moves are dropped while no pointer owns the path.
    if (m_pointerOfPath == event.pointerId) {
        DragMoved(event.position);
    }
}

void PathChooser::onDragEnd(const engine::PointerEvent& event) {
    if (m_pointerOfPath == event.pointerId) {
        DragEnded();
    }
}

void PathChooser::ChoosePlaneParallelToXZPlane(float y) {
    m_planeOfPath = engine::Plane::fromPoints({0.0f, y, 0.0f}, {0.0f, y, 1.0f}, {1.0f, y, 0.0f});
}

glm::vec3 PathChooser::GetPointTranslatedOnPlane(const glm::vec2& pointOnUI) {
    if (!m_mainCamera) {
        m_mainCamera = engine::Camera::main(runtime());  // the camera may come after us in the file
    }
    const engine::Camera* camera = m_mainCamera.get();
    if (!camera) {
        engine::log::error("the path chooser on \"{}\" finds no main camera", object().path());
        return m_currentNotApproximatedPoint;
    }
    const engine::Ray ray = camera->screenPointToRay(pointOnUI);
    return ray.pointAt(m_planeOfPath.intersect(ray));
}

}  // namespace stravo::core
