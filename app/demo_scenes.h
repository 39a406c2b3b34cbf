// Scenes built in code, for the window mode and its screenshots while no scene is authored
// as content: "RenderDemo" shows what the renderer draws, "PreviewDemo" the same with an
// off-screen camera's picture of a turning figure in an interface image.
#pragma once

#include "engine/scene/scene.h"

namespace app {

void addDemoScenes(engine::SceneCatalog& catalog);

}  // namespace app
