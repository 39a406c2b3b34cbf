/*
 * Drives a trail from the hero's and the path chooser's notifications. Aiming installs a per-frame
 * action in m_state that copies the chooser's finger point to this object's position; the shot
 * clears that action, and the end of the drag hides the trail and puts the object back at the
 * muzzle.
 */
#include "core/path/path_painter.h"

#include "core/hero/player.h"
#include "core/path/path_chooser.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/scene_object.h"

#include <limits>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<PathPainter>("PathPainter")
                            .field("m_pathChooser", &PathPainter::m_pathChooser)
                            .field("m_player", &PathPainter::m_player);

}  // namespace

void PathPainter::onFirstActive() {
    m_trailRenderer = object().component<engine::TrailRenderer>();
    // Must be set before ReturnToStartPoint, which moves the object through this pointer.
    m_transform = &transform();
    ReturnToStartPoint();
    if (Player* player = m_player.get()) {
        player->OnAimingStarted.subscribe<&PathPainter::StartFollowingEndOfCurrentPath>(this);
        player->OnShoot.subscribe<&PathPainter::StopFollowingEndOfCurrentPath>(this);
    } else {
        engine::log::error("the path painter on \"{}\" has no hero", object().path());
    }
    if (PathChooser* chooser = m_pathChooser.get()) {
        chooser->OnPathChoosed.subscribe<&PathPainter::ReturnToStartPoint>(this);
    }
}

void PathPainter::onDestroyed() {
    // Handles are resolved again here, since the hero or the chooser may already be gone.
    if (Player* player = m_player.get()) {
        player->OnAimingStarted.unsubscribe<&PathPainter::StartFollowingEndOfCurrentPath>(this);
        player->OnShoot.unsubscribe<&PathPainter::StopFollowingEndOfCurrentPath>(this);
    }
    if (PathChooser* chooser = m_pathChooser.get()) {
        chooser->OnPathChoosed.unsubscribe<&PathPainter::ReturnToStartPoint>(this);
    }
}

void PathPainter::onFrame() {
    if (m_state) {
        // Runs a copy, so an action that replaces or clears m_state does not destroy the function
        // while it is executing.
        const auto action = m_state;
        action();
    }
}

void PathPainter::ReturnToStartPoint() {
    if (engine::TrailRenderer* trail = m_trailRenderer.get()) {
        trail->m_widthMultiplier = 0.0f;
        trail->m_time = 0.0f;
    }
    if (Player* player = m_player.get()) {
        m_transform->setPosition(player->StartOfBulletPath());
    }
}

void PathPainter::StartFollowingEndOfCurrentPath() {
    m_state = [this] { FollowEndOfCurrentPath(); };
    if (engine::TrailRenderer* trail = m_trailRenderer.get()) {
        trail->m_widthMultiplier = 1.0f;
        trail->m_time = std::numeric_limits<float>::infinity();
    }
}

void PathPainter::FollowEndOfCurrentPath() {
    if (PathChooser* chooser = m_pathChooser.get()) {
        m_transform->setPosition(chooser->GetNotApproximatedPeekOfCurrentPath());
    }
}

void PathPainter::StopFollowingEndOfCurrentPath(float, Bullet*) {
    if (engine::TrailRenderer* trail = m_trailRenderer.get()) {
        trail->m_time = 0.0f;
    }
    // Only this ends the following: ReturnToStartPoint leaves m_state alone, so while it is set
    // the next onFrame moves the object back to the finger point.
    m_state = nullptr;
}

}  // namespace stravo::core
