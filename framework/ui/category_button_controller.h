// CategoryButtonController: one button of the category chooser. Setup stores the category's
// index and writes its (localised) name; a click plays the forward click and sends
// SelectCategory(index) up to the main screen.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <cstdint>
#include <string>

namespace engine {
class TextLabel;
}

namespace torvin::ui {

class CategoryButtonController : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::TextLabel> categoryNameText;
    // ---- working ----
    std::int32_t index = 0;

    virtual void Setup(const std::string& categoryName, std::int32_t categoryIndex);
    void OnButtonClick();

    void onFirstActive() override;
    void onDestroyed() override;
};

}  // namespace torvin::ui
