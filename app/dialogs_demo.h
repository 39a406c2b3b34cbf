// Scenes built in code that show the framework's dialog screens as a player meets them, over
// a level-coloured backdrop, for looking at their art and layout
// (stravo --scene DialogsDemo --screenshot FILE):
//   DialogsDemo   a confirmation and a toast below it
//   TutorialDemo  the tutorial's first page
//   MessageDemo   the message box with a message
//   MaskDemo      the wait screen
//   GamePauseDemo, GameWinDemo, GameLoseDemo, GameOutOfBulletsDemo
//                 the game screen paused, won, lost, and offering a retry once the bullets
//                 are spent
//   RemoveAdsDemo, RateDemo, ReviewDemo, SpinWheelOfferDemo, UnlockLevelDemo, SkipLevelDemo
//                 the hub's questions as the settings name them (paid by video)
//   UnlockLevelCoinsDemo  the unlock question paid with coins
//   DesktopAdsDemo  the desktop host's banner, native card and a rewarded video's card over
//                 the lose panel
#pragma once

#include "engine/scene/scene.h"

namespace app {

void addDialogsDemo(engine::SceneCatalog& catalog);

}  // namespace app
