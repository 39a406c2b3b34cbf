// Buttons: clicks to listeners, and the pressed and disabled looks.
#include "engine/ui/button.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/visual.h"

namespace engine {
namespace {

// Turns pointer callbacks into a pressed flag, a tint and a run of listeners. The pointer handlers
// only change pressed_ or call click; the tint is chosen separately, in updateLook and applyLook,
// from that flag, m_interactable and the state of the groups above. A pointer click and the
// registered "click" operation share one path through the listeners.
const auto registered = registerComponent<Button>("Button")
                            .field("interactable", &Button::m_interactable)
                            .field("onClick", &Button::m_onClick)
                            .field("normalColor", &Button::m_normalColor)
                            .field("pressedColor", &Button::m_pressedColor)
                            .field("disabledColor", &Button::m_disabledColor)
                            .operation("click", &Button::click);

}  // namespace

void Button::removeAllListeners() {
    m_onClick.clear();
    // A new list replaces the old one, so a raise already running in click keeps the list it
    // holds. A reference taken earlier from clicked() does not follow to the new list.
    clicked_ = std::make_shared<Notification<>>("Button.clicked");
}

void Button::click() {
    callEach(m_onClick, "Button \"" + object().path() + "\"");
    // Held for the raise: a listener may remove every listener.
    const std::shared_ptr<Notification<>> listeners = clicked_;
    listeners->raise();
}

void Button::updateLook(bool groupsInteractable) {
    if (Visual* visual = object().component<Visual>()) {
        applyLook(*visual, groupsInteractable);
    }
}

void Button::applyLook(Visual& visual, bool groupsInteractable) const {
    // Tested before pressed_, so a button made non-interactable while held shows the disabled
    // color at once, although pressed_ stays true until the release.
    if (!m_interactable || !groupsInteractable) {
        visual.setTint(m_disabledColor);
    } else if (pressed_) {
        visual.setTint(m_pressedColor);
    } else {
        visual.setTint(m_normalColor);
    }
}

void Button::onPointerPress(const PointerEvent&) {
    pressed_ = m_interactable;
}

void Button::onPointerRelease(const PointerEvent&) {
    pressed_ = false;
}

void Button::onPointerClick(const PointerEvent&) {
    if (m_interactable) {
        click();
    }
}

void Button::onDisabled() {
    // Drops the hold, so a button enabled again does not come back looking pressed.
    pressed_ = false;
    if (Visual* visual = object().component<Visual>()) {
        visual->setTint(Color{});
    }
}

}  // namespace engine
