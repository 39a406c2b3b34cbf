// ConfirmCanvasController: a yes/no question on one animated panel, answered once.
//
// The hub creates the screen from its template, hands it the answer callback (Setup) before
// the screen's first activation, and forgets it. When the screen first becomes active it
// finds the first active TweeningCanvas on its object or below and opens it. Confirm and
// Cancel (bound to the buttons) play the click, close the panel and, once the close has
// ended, call the callback with true or false and destroy the screen. So the answer always
// comes after the close animation, and the screen is gone right after the callback returns.
//
// The answer is given once: a second press while the close of the first is under way (the
// content still takes touches while the panel animation plays) only plays its click.
// A screen without a panel never opens; its buttons then do nothing beyond the click, the
// callback never runs and the screen stays.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "framework/ui/tweening_canvas.h"

#include <functional>

namespace torvin::ui {

class ConfirmCanvasController : public engine::Component {
public:
    using AnswerCallback = std::function<void(bool)>;

    // ---- working ----
    AnswerCallback callback;
    engine::Handle<TweeningCanvas> tweeningCanvas;

    // Stores the answer callback.
    virtual void Setup(AnswerCallback answer);
    // The buttons: the click, then the answer.
    virtual void Confirm();
    virtual void Cancel();
    // Closes the panel and answers true (or false) when the close has ended.
    virtual void DoConfirm();
    virtual void DoCancel();
    // Destroys the screen's object.
    void CloseEnd();

    // Finds the panel and opens it.
    void onFirstActive() override;

private:
    void Answer(bool answer);

    bool answering_ = false;
};

}  // namespace torvin::ui
