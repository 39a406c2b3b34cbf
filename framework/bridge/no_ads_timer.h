// NoAdsTimer: the countdown label of the hub's ad-free time. Opaque with "mm:ss" while time is
// left, transparent otherwise; it follows the time at each physics step, so it stops with
// game time as the timer does.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/group_control.h"
#include "engine/ui/text_label.h"

#include <string>

class NoAdsTimer : public engine::Component {
public:
    // The label the countdown is written to.
    engine::Handle<engine::TextLabel> timerText;
    // Its own object's group control, taken when it is created.
    engine::Handle<engine::GroupControl> canvasGroup;

    // Shows `timer` seconds as "{minutes:02}:{seconds:02}", both rounded down (754.6 reads
    // 12:34).
    void UpdateTimer(float timer);
    static std::string FormatTimer(float timer);

    void onCreated() override;
    void onFirstActive() override;
    void onPhysicsStep() override;

private:
    void SetAlpha(float alpha);
};
