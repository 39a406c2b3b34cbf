/*
 * Adds a picture step to the framework button's Setup: the base class handles the name and index
 * first, then the same index picks the picture.
 */
#include "core/glue/category_art_button.h"

#include "engine/content/registration.h"
#include "engine/ui/image.h"

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<CategoryArtButton>("CategoryArtButton")
                            .inherits<torvin::ui::CategoryButtonController>()
                            .field("m_art", &CategoryArtButton::m_art)
                            .field("m_pictures", &CategoryArtButton::m_pictures);

}  // namespace

void CategoryArtButton::Setup(const std::string& categoryName, std::int32_t categoryIndex) {
    CategoryButtonController::Setup(categoryName, categoryIndex);
    engine::Image* art = m_art.get();
    // The range tests come before the element is read. With two pictures, index 1 is shown, while
    // index 2, -1 or an empty entry leaves the image untouched.
    if (art && categoryIndex >= 0 && static_cast<std::size_t>(categoryIndex) < m_pictures.size() &&
        m_pictures[static_cast<std::size_t>(categoryIndex)]) {
        art->setPicture(m_pictures[static_cast<std::size_t>(categoryIndex)]);
    }
}

}  // namespace stravo::core
