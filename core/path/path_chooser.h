// PathChooser: turns the drag that began on the hero into the path of the next bullet.
//
// Each drag position is projected from the main camera onto the horizontal plane through
// the muzzle (chosen anew at every start). A projected point outside the zone's bounds is
// ignored entirely; inside, it becomes the finger point, and it is stored only when it lies
// strictly farther than the approximation amount from the last stored point. The path
// starts with the muzzle position given to StartChoosingPath; the drag surface (the image on
// this object) is enabled from then until the drag ends, so IsPathFound is true exactly when
// it is disabled. Each drag move costs a ray-plane intersection, a box test and one distance,
// and allocates only the node it appends.
//
// Touches: the path belongs to the pointer that pressed the hero. Drag moves and ends of any
// other pointer (a second finger on the surface) are ignored, so they neither extend the path
// nor fire it. A pointer released without having dragged leaves the path waiting; the next
// pointer that drags on the surface takes it over and goes on with the same path. The
// surface takes drags, not presses (the interface lets a press on a drag-only surface
// through to the scene), so pressing the hero while aiming starts aiming again.
#pragma once

#include "core/path/path.h"
#include "engine/physics/ray.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/notification.h"
#include "engine/ui/pointer_handlers.h"

#include <glm/glm.hpp>

#include <optional>

namespace engine {
class Camera;
class Collider;
class Image;
}  // namespace engine

namespace stravo::core {

class PathChooser : public engine::Component, public engine::DragHandler {
public:
    static constexpr float m_approximatingEpsilon = 0.01f;

    float m_pathChoosingApproximationAmount = 0.25f;
    engine::Handle<engine::Collider> m_zoneOfPathChoosing;
    PathPointer m_chosenPathBuffer = std::make_unique<Path>();
    engine::Handle<engine::Image> m_dragProvider;
    engine::Plane m_planeOfPath;
    glm::vec3 m_currentNotApproximatedPoint{0.0f};
    engine::Handle<engine::Camera> m_mainCamera;
    // The pointer whose drag draws the path, while one does.
    std::optional<int> m_pointerOfPath;
    // Raised when the drag ends.
    engine::Notification<> OnPathChoosed{"PathChooser.OnPathChoosed"};

    // Begins a path (or, while choosing, appends the start again) drawn by `pointerId`, the
    // pointer whose press on the hero started it.
    void StartChoosingPath(const glm::vec3& startPositionOfPath, int pointerId);
    bool IsPathFound() const;
    // The finished path, handed over with a fresh empty list put in its place; none (with
    // "Path is not found!" logged) while a drag is in progress.
    PathPointer GivePathBufferAndPrepareForChoosingNextPath();
    bool IsPointInZoneOfPathChoosing(const glm::vec3& point) const;
    // The last stored point; none when the list is empty (after a hand-over).
    std::optional<glm::vec3> GetPeekOfCurrentPath() const;
    glm::vec3 GetNotApproximatedPeekOfCurrentPath() const { return m_currentNotApproximatedPoint; }

    // The drag surface's events (screen pixels, bottom-left origin).
    void DragMoved(const glm::vec2& pointOnUI);
    // The rest of a drag move, for a point already on the path plane.
    void ConsiderPointOnPlane(const glm::vec3& point);
    void DragEnded();
    // The surface's drag events; only the pointer that draws the path counts.
    void onDragBegin(const engine::PointerEvent& event) override;
    void onDragMove(const engine::PointerEvent& event) override;
    void onDragEnd(const engine::PointerEvent& event) override;

    void ChoosePlaneParallelToXZPlane(float y);
    glm::vec3 GetPointTranslatedOnPlane(const glm::vec2& pointOnUI);

    void OnValidate();
    void onCreated() override;
};

}  // namespace stravo::core
