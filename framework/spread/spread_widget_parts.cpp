/*
 * Starts an icon's endless bob and applies a promotion picture when there is both an image and a
 * loaded sprite.
 */
#include "framework/spread/spread_widget_parts.h"

#include "engine/tween/ui_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"

namespace torvin::spread {

engine::tween::TweenHandle StartBob(engine::LayoutRect& rect) {
    // The yoyo swings between the starting position and kBobHeight, so a leftover offset would
    // shift its lower end.
    rect.setAnchoredPosition({0.0f, 0.0f});
    return engine::tween::moveAnchoredYTo(rect, kBobHeight, kBobSeconds)
        .loops(engine::tween::kEndless, engine::tween::LoopType::Yoyo)
        .realTime();
}

void ShowPicture(engine::Image* image, const std::optional<SpreadManager::Sprite>& sprite) {
    if (image && sprite) {
        image->setPicture(*sprite);
    }
}

}  // namespace torvin::spread
