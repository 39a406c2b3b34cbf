// The interface test layout: a panel with a title in English and Chinese, a button, an image,
// a radial gauge, a slider, an icon and a short scrolling list, on a portrait canvas.
#pragma once

#include "engine/scene/runtime.h"

namespace testing_support {

struct UiTestLayout {
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* button = nullptr;
    engine::SceneObject* slider = nullptr;
};

UiTestLayout buildUiTestLayout(engine::Runtime& runtime);

}  // namespace testing_support
