// AnimationType: what a panel's open or close animation moves on its animating group.
//
// The numbers are those the content stores; PosX and PosY are kept as values so stored
// panels read back, but they animate nothing (a panel set to them behaves as NONE).
#pragma once

#include <cstdint>

namespace torvin::ui {

enum class AnimationType : std::int32_t {
    NONE = 0,
    FADE = 1,        // the group's alpha
    SCALE = 2,       // the uniform local scale of the group's object
    PosX = 3,        // nothing
    PosY = 4,        // nothing
    AnchorPosX = 5,  // the x of the anchored position of the group's layout rectangle
    AnchorPosY = 6,  // its y
};

}  // namespace torvin::ui
