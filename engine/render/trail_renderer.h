// TrailRenderer: a ribbon left behind a moving object.
//
// Late in each frame the trail ages out its old points and, when its object has moved at
// least `m_minVertexDistance` from the newest point, adds a point at the object's world
// position, stamped with the game time. A point lives while its age is below `m_time`:
// a lifetime of 0 erases the whole trail at once (and keeps nothing new), infinity keeps
// every point. Changing the lifetime applies to the points already there.
//
// The ribbon runs from the object (the head) through the points, newest to oldest, facing
// the camera. Along its length the width goes from `m_widthStart` to `m_widthEnd` and the
// colour from the gradient's start to its end, all times `m_widthMultiplier` for the width
// (0 hides the trail while it keeps its points). It is always drawn unlit and blended.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <deque>
#include <vector>

namespace engine {

// Two colours from the head of a trail (start) to its tail (end).
struct ColorGradient {
    Color m_start;
    Color m_end{1.0f, 1.0f, 1.0f, 0.0f};
};

class TrailRenderer : public Component {
public:
    struct Point {
        glm::vec3 position;
        double time;  // game time when it was added
    };
    // A vertex of the ribbon, as drawn.
    struct Vertex {
        glm::vec3 position;
        Color color;
    };

    float m_time = 1.0f;
    float m_widthMultiplier = 1.0f;
    float m_widthStart = 0.2f;
    float m_widthEnd = 0.0f;
    ColorGradient m_colorGradient;
    float m_minVertexDistance = 0.1f;
    // The render layer, 0 to 31 (see MeshRenderer).
    int m_layer = 0;

    // Removes every point; the trail starts again from where its object is.
    void clear() { points_.clear(); }
    // The points, oldest first.
    const std::deque<Point>& points() const { return points_; }

    // The ribbon as a triangle strip (two vertices per point, head first) seen from
    // `viewer`; empty when there is nothing to draw.
    std::vector<Vertex> ribbon(const glm::vec3& viewer) const;

    void onLateFrame() override;
    void validate();

private:
    void advance(const glm::vec3& position, double now);

    std::deque<Point> points_;
};

}  // namespace engine
