// SpreadViewController: the promotion's full-screen view, made by SpreadManager::DoView from
// the settings' spreadViewScreenTemplate and given the app's cover.
//
// Its entrance, each step on real time once the one before has ended: the cover pops from half
// size to full (0.35 s, OutBack) while the buttons and texts wait transparent and deaf; they
// fade in (1.5 s, Linear) and become interactive; then the "go" button pulses between 0.9 and
// 1 for ever (0.35 s a way). Disabling the view stops whichever step is running.
//
// "Go" follows the promotion; close only closes. Either way the view reports "ScreenDismissed"
// upwards (the hub's object hears it, which lets the manager open a view again) and is
// destroyed.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_handle.h"
#include "framework/spread/spread_manager.h"

#include <optional>

namespace engine {
class GroupControl;
class Image;
}  // namespace engine

namespace torvin::spread {

class SpreadViewController : public engine::Component {
public:
    static constexpr float kCoverStartScale = 0.5f;
    static constexpr float kCoverSeconds = 0.35f;
    static constexpr float kFadeSeconds = 1.5f;
    static constexpr float kPulseStartScale = 0.9f;
    static constexpr float kPulseSeconds = 0.35f;

    // ---- configured ----
    engine::Handle<engine::GroupControl> interfaceCanvasGroup;  // the view's buttons and texts
    engine::Handle<engine::Image> spreadCover;
    engine::Handle<engine::SceneObject> spreadButton;  // the "go" button

    // ---- working ----
    engine::tween::TweenHandle tween;  // the step of the entrance running, then the pulse

    // Shows `sprite` on the cover (see ShowPicture).
    void Setup(const std::optional<SpreadManager::Sprite>& sprite);
    // "Go": a click, the manager's follow, then CloseSelf().
    void DoSpread();
    // Close: a click, then CloseSelf().
    void Close();
    // Reports "ScreenDismissed" upwards and destroys the view's object.
    void CloseSelf();

    void onEnabled() override;
    void onDisabled() override;

private:
    void FadeInterfaceIn();
    void StartPulse();
};

}  // namespace torvin::spread
