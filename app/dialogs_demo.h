// "DialogsDemo", a scene built in code that shows the framework's dialog screens as a player
// meets them: a confirmation open over a level-coloured backdrop and a toast below it. For
// looking at the screens' art and layout (stravo --scene DialogsDemo --screenshot FILE).
#pragma once

#include "engine/scene/scene.h"

namespace app {

void addDialogsDemo(engine::SceneCatalog& catalog);

}  // namespace app
