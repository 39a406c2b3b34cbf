/*
 * Sets the badge's active state from notable() on each enable and each UpdateMarker call; both
 * methods are virtual, so a derived kind can change the condition and reuse the rest.
 */
#include "framework/ui/notable_marker.h"

#include "engine/content/registration.h"

namespace torvin::ui {
namespace {

const auto registered = engine::registerComponent<NotableMarker>("NotableMarker")
                            .field("marker", &NotableMarker::marker)
                            .operation("UpdateMarker", &NotableMarker::UpdateMarker);

}  // namespace

void NotableMarker::UpdateMarker() {
    if (engine::SceneObject* badge = marker.get()) {
        badge->setActive(notable());
    }
}

void NotableMarker::onEnabled() {
    UpdateMarker();
}

}  // namespace torvin::ui
