// ToastCanvasController: a short text that shows itself and goes by itself.
//
// One toast screen lives for the whole run (a scene singleton kept across scene loads) and
// listens to GameEvent.ToastPoped while it is enabled. A request while a toast is on screen
// or animating is dropped, not queued. Otherwise the text is set and the panel opens; once it
// has opened, HideToast is called 2 seconds of game time later (a delayed call by name, so
// the toast stays while the game stands still), which closes the panel and, when the close
// has ended, lets the next request in.
//
// A toast without a panel shows nothing and stays in the toasting state, so every later
// request is dropped.
#pragma once

#include "engine/scene/handle.h"
#include "engine/ui/text_label.h"
#include "framework/ui/tweening_canvas.h"
#include "framework/utils/singleton.h"

#include <string>

namespace torvin::ui {

class ToastCanvasController : public utils::Singleton<ToastCanvasController> {
public:
    // Seconds of game time a toast stays open.
    static constexpr double kShownSeconds = 2.0;

    // ---- configured ----
    engine::Handle<TweeningCanvas> tweeningCanvas;
    engine::Handle<engine::TextLabel> toastText;

    // ---- working ----
    bool isToasting = false;

    // Shows `info` (already localised) unless a toast is under way.
    void OnToastPoped(const std::string& info);
    void HideToast();

    void onCreated() override;
    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace torvin::ui
