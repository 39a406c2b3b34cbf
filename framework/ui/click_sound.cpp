#include "framework/ui/click_sound.h"

namespace torvin::ui {

void PlayForwardClick() {}

void PlayBackwardClick() {}

}  // namespace torvin::ui
