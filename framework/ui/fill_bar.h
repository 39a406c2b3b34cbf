// FillBar: a bar whose image fill shows a fraction, 0 (empty) to 1 (full).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Image;
}

namespace torvin::ui {

class FillBar : public engine::Component {
public:
    engine::Handle<engine::Image> fill;

    // Sets the fill amount to `value` (the image keeps it within 0 to 1).
    void SetValue(float value);
};

}  // namespace torvin::ui
