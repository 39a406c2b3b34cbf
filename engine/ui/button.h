// A button: a click on its object calls its listeners, when it is interactable.
//
// Listeners are the calls bound by name in content (`m_onClick`, called first, in order) and
// the handlers added in code (`clicked()`, a notification list; removable one by one or all
// at once). The button tints the visual on its object: `m_pressedColor` while a pointer
// holds it, `m_disabledColor` when it is not interactable or a group above it is not, and
// `m_normalColor` otherwise.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/notification.h"
#include "engine/ui/operation_call.h"
#include "engine/ui/pointer_handlers.h"

#include <memory>
#include <vector>

namespace engine {

class Visual;

class Button : public Component, public PointerHandler {
public:
    bool m_interactable = true;
    std::vector<OperationCall> m_onClick;
    Color m_normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable) { m_interactable = interactable; }
    bool pressed() const { return pressed_; }

    // The list of handlers added in code.
    Notification<>& clicked() { return *clicked_; }
    // Removes every listener: those added in code and those bound in content.
    void removeAllListeners();
    // Runs the listeners as a click does (whether or not the button is interactable).
    void click();

    // Sets the tint of the visual on this object for the current state; the frame pass calls
    // it with whether the groups above let it take input.
    void updateLook(bool groupsInteractable);
    // The same on a visual already found (the first visual of this object).
    void applyLook(Visual& visual, bool groupsInteractable) const;

    void onPointerPress(const PointerEvent& event) override;
    void onPointerRelease(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;
    void onDisabled() override;

private:
    std::shared_ptr<Notification<>> clicked_ = std::make_shared<Notification<>>("Button.clicked");
    bool pressed_ = false;
};

}  // namespace engine
