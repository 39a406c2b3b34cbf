/*
 * Goes from the hub to its first category and on to one template slot, and copies the template
 * only when every step holds.
 */
#include "core/glue/agent.h"

#include "engine/content/registration.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "framework/manager/torvin_manager.h"

namespace {

using torvin::manager::TorvinManager;

const auto registered = engine::registerComponent<Agent>("Agent");

}  // namespace

void Agent::onFirstActive() {
    const TorvinManager* hub = TorvinManager::instance();
    const auto* categories = hub ? hub->gameCategory() : nullptr;
    if (!categories || categories->empty()) {
        engine::log::error("\"{}\" finds no first category to create a level from",
                           object().path());
        return;
    }
    const auto& levels = categories->front().levelObjects;
    // The sign is tested before the cast, because -1 would turn into a huge index. With three
    // templates, levels 0 to 2 pass, unless their slot is empty. The hub needs no test here:
    // without one, categories is null and the method has returned.
    if (hub->level < 0 || static_cast<std::size_t>(hub->level) >= levels.size() ||
        !levels[static_cast<std::size_t>(hub->level)]) {
        engine::log::error("\"{}\": the first category has no level template {}", object().path(),
                           hub->level);
        return;
    }
    levels[static_cast<std::size_t>(hub->level)]->makeCopy(runtime(), &object());
}
