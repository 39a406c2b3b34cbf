// CategoryController: the category chooser. SetCategory (bound to the chooser panel's
// opening) replaces the buttons under `categoryRoot` with one per category of the settings,
// in order, each set up with the category's name and index. Nothing happens without a hub.
#pragma once

#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/ui/category_button_controller.h"

namespace torvin::ui {

class CategoryController : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::SceneObject> categoryRoot;
    engine::TemplateOf<CategoryButtonController> categoryButtonTemplate;

    void SetCategory();
};

}  // namespace torvin::ui
