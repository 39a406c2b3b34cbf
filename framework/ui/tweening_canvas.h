// TweeningCanvas: a panel that opens and closes with an animation, tells its owner when each
// has begun and ended, and refuses touches while its content fades.
//
// Two groups take part. The content group is the whole panel: its object is activated and
// deactivated, its alpha is faded, its interactable and blocks-input flags are switched. The
// animating group is the inner part that the configured animation moves, scales or fades.
//
// Open(callback), in this order, inside the call:
//   1. content alpha 0, content object active;
//   2. the content fade starts: alpha 0 -> 1 in 0.25 s. When it starts (OpenBagan) the
//      content takes no input and lets pointers through; when it ends (OpenEnded) it takes
//      and blocks input again, openEndedEvent is raised, then the callback runs;
//   3. openBeganEvent is raised;
//   4. the click at pitch 1.0 when openSFX is set;
//   5. the animating group's animation (openAnimationType) from openStartValue to
//      openEndValue over openDuration after openDelay with openEase.
// Close(callback):
//   1. the content fade: alpha from its value -> 0 in 0.25 s after closeDuration +
//      closeDelay. When it starts (CloseBagan) the content takes no input and lets pointers
//      through; when it ends (CloseEnded) the content object is deactivated,
//      closeEndedEvent is raised, then the callback runs;
//   2. closeBeganEvent is raised;
//   3. the click at a pitch drawn from 0.6 to 0.8 when closeSFX is set;
//   4. the animating group's close animation, as step 5 of Open.
// So the callbacks follow the 0.25 s content fade, never the panel animation: a panel with
// the defaults opens in 0.25 s and closes in 0.5 + 0.25 s. Everything runs on real time, so
// panels work while the game stands still (game speed 0). A second Open or Close while one
// is under way stops nothing: its animations and its callback run beside the first; the
// screens guard against such overlaps themselves.
//
// The first-activation step shows the content when defaultCanvas is set and hides it
// otherwise, without animation. It runs once: when the panel first becomes active, or at its
// first Open or Close if that comes earlier, so a screen created and opened in the same
// frame is not hidden afterwards.
//
// Every animation is tied to this panel: when the panel goes, its animations stop and no
// callback of it runs. A group that is gone is simply not animated.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/ease.h"
#include "engine/ui/group_control.h"
#include "engine/ui/operation_call.h"
#include "framework/ui/animation_type.h"

#include <functional>
#include <string>
#include <vector>

namespace torvin::ui {

class TweeningCanvas : public engine::Component {
public:
    using Callback = std::function<void()>;
    // The content fade of every open and close, in seconds of real time.
    static constexpr float kContentFadeSeconds = 0.25f;

    // ---- configured ----
    bool defaultCanvas = false;
    std::string key;
    engine::Handle<engine::GroupControl> contentGroup;
    engine::Handle<engine::GroupControl> animatingGroup;

    AnimationType openAnimationType = AnimationType::NONE;
    float openStartValue = 0.0f;
    float openEndValue = 1.0f;
    float openDuration = 0.5f;
    float openDelay = 0.0f;
    engine::tween::Ease openEase = engine::tween::Ease::Linear;
    bool openSFX = false;
    std::vector<engine::OperationCall> openBeganEvent;
    std::vector<engine::OperationCall> openEndedEvent;

    AnimationType closeAnimationType = AnimationType::NONE;
    float closeStartValue = 1.0f;
    float closeEndValue = 0.0f;
    float closeDuration = 0.5f;
    float closeDelay = 0.0f;
    engine::tween::Ease closeEase = engine::tween::Ease::Linear;
    bool closeSFX = false;
    std::vector<engine::OperationCall> closeBeganEvent;
    std::vector<engine::OperationCall> closeEndedEvent;

    // Shows the panel; `callback` (may be none) runs once, when the opening has ended.
    void Open(Callback callback = {});
    // Hides the panel; `callback` (may be none) runs once, when the closing has ended and
    // the content is deactivated.
    void Close(Callback callback = {});
    // The forms that buttons and notification lists call by name ("Open", "Close").
    void OpenWithoutCallback() { Open(); }
    void CloseWithoutCallback() { Close(); }

    void onFirstActive() override;

protected:
    // The four steps of the content fade.
    virtual void OpenBagan();
    virtual void OpenEnded(const Callback& callback);
    virtual void CloseBagan();
    virtual void CloseEnded(const Callback& callback);

private:
    struct Animation {
        AnimationType type;
        float startValue;
        float endValue;
        float duration;
        float delay;
        engine::tween::Ease ease;
    };

    // The first-activation step, once.
    void PrepareContent();
    // Both groups' flags for the fade: refusing input, or taking and blocking it.
    void SetContentTakesInput(bool takesInput);
    void Animate(const Animation& animation);
    void RaiseEvents(const std::vector<engine::OperationCall>& events, const char* which) const;

    bool prepared_ = false;
};

}  // namespace torvin::ui
