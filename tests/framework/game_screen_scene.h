// The game scene as the framework's tests play it: an interface canvas holding a copy of the
// game screen's template, and no level.
#pragma once

#include "engine/content/asset_cache.h"
#include "engine/content/placed_template.h"
#include "engine/content/template.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"

namespace testing_support {

inline bool buildGameScreenScene(engine::Scene& scene) {
    engine::SceneObject& canvas = scene.createObject("Interface");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::LayoutRect>();
    engine::SceneObject& holder = scene.createObject("Screen", &canvas);
    holder.addComponent<engine::LayoutRect>().stretchToParent();
    holder.addComponent<engine::PlacedTemplate>().m_template =
        scene.runtime().system<engine::AssetCache>().load<engine::Template>(
            "templates/framework/game_screen.json");
    return true;
}

}  // namespace testing_support
