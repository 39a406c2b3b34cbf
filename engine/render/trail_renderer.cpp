/*
 * Keeps a queue of timestamped positions and turns it into a camera-facing triangle strip on
 * request. The late-frame hook feeds the object's position and the game time to the step that
 * drops expired points and adds new ones at the back, so the queue stays ordered oldest to newest.
 * Building the strip only reads that queue, along with the object's current position and clock, so
 * it can be repeated for several viewers without changing the trail.
 */
#include "engine/render/trail_renderer.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Statics in one file initialise from top to bottom, so this record is registered before the
// component that has a field of its type.
const auto gradientRegistered = registerRecord<ColorGradient>("ColorGradient")
                                    .field("start", &ColorGradient::m_start)
                                    .field("end", &ColorGradient::m_end);

const auto registered = registerComponent<TrailRenderer>("TrailRenderer")
                            .field("time", &TrailRenderer::m_time)
                            .field("widthMultiplier", &TrailRenderer::m_widthMultiplier)
                            .field("widthStart", &TrailRenderer::m_widthStart)
                            .field("widthEnd", &TrailRenderer::m_widthEnd)
                            .field("colorGradient", &TrailRenderer::m_colorGradient)
                            .field("minVertexDistance", &TrailRenderer::m_minVertexDistance)
                            .field("layer", &TrailRenderer::m_layer)
                            .operation("Clear", &TrailRenderer::clear)
                            .validate(&TrailRenderer::validate);

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

// std::max returns its first argument when the comparison fails, so -2 becomes 0 but NaN passes
// through; the code that uses the lifetime and width has to cope with it.
void TrailRenderer::validate() {
    m_time = std::max(m_time, 0.0f);
    m_widthMultiplier = std::max(m_widthMultiplier, 0.0f);
    m_widthStart = std::max(m_widthStart, 0.0f);
    m_widthEnd = std::max(m_widthEnd, 0.0f);
    m_minVertexDistance = std::max(m_minVertexDistance, 0.0f);
    m_layer = std::clamp(m_layer, 0, 31);
}

void TrailRenderer::onLateFrame() {
    advance(transform().position(), runtime().clock().time());
}

void TrailRenderer::advance(const glm::vec3& position, double now) {
    // `!(age < m_time)` rather than `age >= m_time`: a lifetime of NaN keeps nothing.
    const double lifetime = m_time;
    // Stops at the first live point, which relies on the oldest being in front. With a lifetime of
    // 1, a point stamped 3.0 goes at 4.0 exactly.
    while (!points_.empty() && !(now - points_.front().time < lifetime)) {
        points_.pop_front();
    }
    // Without this return, a lifetime of 0 would still store a point each late frame.
    if (!(lifetime > 0.0)) {
        return;
    }
    // An empty trail takes its first point whatever the distance. A minimum distance of 0 adds one
    // every late frame, even at rest.
    if (points_.empty() ||
        glm::distance(points_.back().position, position) >= m_minVertexDistance) {
        points_.push_back({position, now});
    }
}

std::vector<TrailRenderer::Vertex> TrailRenderer::ribbon(const glm::vec3& viewer) const {
    std::vector<Vertex> strip;
    if (points_.empty() || !(m_widthMultiplier > 0.0f) || !(m_time > 0.0f)) {
        return strip;
    }
    // The line, head first: the object where it is now, then the points newest to oldest.
    std::vector<glm::vec3> line;
    line.reserve(points_.size() + 1);
    const glm::vec3 head = transform().position();
    // A head lying on the newest point is skipped, since the zero-length segment would give no
    // direction for the ribbon's side.
    if (glm::distance(head, points_.back().position) > 1e-4f) {
        line.push_back(head);
    }
    // Points past their lifetime are left out even before the next late frame removes them,
    // so a lifetime set to 0 hides the trail in the very frame it is set.
    const double now = runtime().clock().time();
    for (auto it = points_.rbegin(); it != points_.rend() && now - it->time < m_time; ++it) {
        line.push_back(it->position);
    }
    if (line.size() < 2) {
        return strip;
    }
    std::vector<float> along(line.size(), 0.0f);
    for (std::size_t i = 1; i < line.size(); ++i) {
        along[i] = along[i - 1] + glm::distance(line[i - 1], line[i]);
    }
    const float length = along.back();
    // Points can all coincide when the minimum distance is 0; returning here avoids dividing by
    // zero below.
    if (length <= 0.0f) {
        return strip;
    }
    strip.reserve(line.size() * 2);
    glm::vec3 side(1, 0, 0);
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Inner points take their direction from both neighbours, which smooths the bends; the two
        // ends use their single segment.
        const glm::vec3 ahead = line[i > 0 ? i - 1 : i];
        const glm::vec3 behind = line[i + 1 < line.size() ? i + 1 : i];
        const glm::vec3 tangent = ahead - behind;
        const glm::vec3 across = glm::cross(tangent, viewer - line[i]);
        // Where the line points at the viewer the side is undefined: keep the last one.
        if (const float size = glm::length(across); size > 1e-6f) {
            side = across / size;
        }
        // Measured by distance, not by index: points at 0, 1 and 4 give t = 0, 0.25 and 1. With
        // the default widths, t = 0.25 gives 0.15, so each edge lies 0.075 from the line.
        const float t = along[i] / length;
        const float width = (m_widthStart + (m_widthEnd - m_widthStart) * t) * m_widthMultiplier;
        const Color color = mix(m_colorGradient.m_start, m_colorGradient.m_end, t);
        strip.push_back({line[i] + side * (width * 0.5f), color});
        strip.push_back({line[i] - side * (width * 0.5f), color});
    }
    return strip;
}

}  // namespace engine
