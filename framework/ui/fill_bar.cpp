/*
 * Passes a fraction straight on to an image's fill amount; the bar stores no value, and SetValue
 * does nothing while no image is set.
 */
#include "framework/ui/fill_bar.h"

#include "engine/content/registration.h"
#include "engine/ui/image.h"

namespace torvin::ui {
namespace {

const auto registered = engine::registerComponent<FillBar>("FillBar")
                            .field("fill", &FillBar::fill)
                            .operation("SetValue", &FillBar::SetValue);

}  // namespace

void FillBar::SetValue(float value) {
    if (engine::Image* image = fill.get()) {
        image->setFillAmount(value);
    }
}

}  // namespace torvin::ui
