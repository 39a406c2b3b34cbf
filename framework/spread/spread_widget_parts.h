// What the promotion's widgets share: the bob of an icon and the rule for showing a
// promotion picture.
#pragma once

#include "engine/tween/tween_handle.h"
#include "framework/spread/spread_manager.h"

#include <optional>

namespace engine {
class Image;
class LayoutRect;
}  // namespace engine

namespace torvin::spread {

// How far and how fast an icon bobs: its anchored y from 0 to kBobHeight in kBobSeconds, back
// and forth for ever, on real time (it runs while the game is paused).
inline constexpr float kBobHeight = 50.0f;
inline constexpr float kBobSeconds = 0.5f;

// Puts `rect` at anchored (0, 0) and starts its bob.
engine::tween::TweenHandle StartBob(engine::LayoutRect& rect);

// Shows a promotion picture on `image` (none: nothing to do): nothing loaded keeps the
// picture shown; otherwise it is set, a none picture clearing it.
void ShowPicture(engine::Image* image, const std::optional<SpreadManager::Sprite>& sprite);

}  // namespace torvin::spread
