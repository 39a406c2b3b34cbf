// The interface click that screens play before an action: the audio player's button clip,
// at pitch 1.0 for forward actions (open, confirm, next) and at a pitch drawn uniformly from
// 0.6 to 0.8 for backward ones (close, cancel). Without an audio player nothing plays.
#pragma once

namespace torvin::ui {

void PlayForwardClick();
void PlayBackwardClick();

}  // namespace torvin::ui
