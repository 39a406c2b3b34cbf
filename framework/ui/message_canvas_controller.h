// MessageCanvasController: a message box with a title and a text.
//
// One message box lives for the whole run (a scene singleton kept across scene loads) and
// listens to GameEvent.MessagePoped while it is enabled; PopMessage shows a message directly.
// Either sets both texts and opens the panel. Nothing in the code closes it: the box's layout
// binds its own buttons (or notification lists) to the panel's Close.
#pragma once

#include "engine/scene/handle.h"
#include "engine/ui/text_label.h"
#include "framework/ui/tweening_canvas.h"
#include "framework/utils/singleton.h"

#include <string>

namespace torvin::ui {

class MessageCanvasController : public utils::Singleton<MessageCanvasController> {
public:
    // ---- configured ----
    engine::Handle<TweeningCanvas> tweeningCanvas;
    engine::Handle<engine::TextLabel> titleText;
    engine::Handle<engine::TextLabel> infoText;

    void PopMessage(const std::string& title, const std::string& info);

    void onCreated() override;
    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace torvin::ui
