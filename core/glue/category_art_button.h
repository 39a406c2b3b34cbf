// CategoryArtButton: the game's button of the main screen's category chooser. It is the
// framework's category button (the localised name, SelectCategory sent up on a click) with
// the category's own picture beside the name: `m_pictures[index]` shown on `m_art`. A
// category past the end of the list keeps the picture the layout gives, so a category added
// to the settings before its art still gets a button that works.
#pragma once

#include "framework/ui/category_button_controller.h"

#include "engine/scene/handle.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
struct Picture;
}  // namespace engine

namespace stravo::core {

class CategoryArtButton : public torvin::ui::CategoryButtonController {
public:
    // ---- configured ----
    engine::Handle<engine::Image> m_art;
    // One picture per category, in the order of the settings' gameCategory.
    std::vector<std::shared_ptr<const engine::Picture>> m_pictures;

    void Setup(const std::string& categoryName, std::int32_t categoryIndex) override;
};

}  // namespace stravo::core
