// TweeningCanvasController: the panels of a multi-panel screen, by key, shown one at a time
// or popped up over one another.
//
// When the controller is created (before any panel's first activation) it registers every
// TweeningCanvas that is active on its object and below it, in hierarchy order, under the
// panel's key; a panel marked defaultCanvas becomes the current one (the last such wins).
// Keys are unique: a second panel with a key already taken is a fault of the layout, logged
// with both panels, and it and every panel after it stay unregistered. Panels that are
// inactive at that moment are never registered.
//
// SwitchCanvas(key) closes the current panel and, once its close has ended, opens the panel
// of `key`, which becomes current once its own open has ended. A key that no panel carries
// does nothing (with SwitchCanvas the current panel still closes and stays current).
// PopupCanvas and CloseCanvas open and close one panel and leave the current one as it is.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "framework/ui/tweening_canvas.h"

#include <functional>
#include <map>
#include <string>

namespace torvin::ui {

class TweeningCanvasController : public engine::Component {
public:
    using Callback = TweeningCanvas::Callback;

    // ---- working ----
    std::map<std::string, engine::Handle<TweeningCanvas>, std::less<>> tweeningCanvasDict;
    engine::Handle<TweeningCanvas> currentCanvas;

    void SwitchCanvas(const std::string& key);
    void PopupCanvas(const std::string& key) { PopupCanvas(key, {}); }
    void PopupCanvas(const std::string& key, Callback callback);
    void CloseCanvas(const std::string& key) { CloseCanvas(key, {}); }
    void CloseCanvas(const std::string& key, Callback callback);

    void onCreated() override;

private:
    // The registered panel of `key`, or none.
    TweeningCanvas* Find(const std::string& key) const;
    // Opens the panel of `key` and makes it current once it has opened.
    void OpenAsCurrent(const std::string& key);
};

}  // namespace torvin::ui
