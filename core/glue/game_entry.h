// Entering the game scene: the one step the main scene's glue and the game scene's
// next-level action share.
#pragma once

namespace engine {
class Runtime;
}

namespace torvin {

// Loads the hub's game scene (the settings' gameSceneName) in place of the current one;
// false, with nothing loaded, without a hub or settings.
bool EnterGameScene(engine::Runtime& runtime);

}  // namespace torvin
