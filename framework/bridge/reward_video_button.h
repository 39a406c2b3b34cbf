// RewardVideoButton: a button that plays a rewarded video and, when the player earned it, runs
// its reward actions (bound in the layout). It shows its target only while a video is ready,
// as decided when it becomes enabled, and says with a toast when there is no video or the
// video was not watched to the end.
//
// The reward runs at most once per video: the ads manager calls a show's completion once.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/operation_call.h"

#include <cstdint>
#include <string>
#include <vector>

namespace torvin::bridge {

class RewardVideoButton : public engine::Component {
public:
    // ---- configured ----
    std::int32_t index = 0;                      // the placement passed to the ads manager
    engine::Handle<engine::SceneObject> target;  // shown while a video is ready
    engine::Handle<engine::SceneObject> objectWhenNoValid;  // the substitute when none is
    // With no video: hide everything rather than show the substitute.
    bool invisibleWhenNoValid = true;
    std::string flag;  // the button's name in the "rewardedVideo" event
    std::vector<engine::OperationCall> onRewarded;

    // The button's action: the video when one is ready, else the toast of no video.
    void ButtonClicked();
    // The "rewardedVideo" event with this button's flag.
    void RecordLog(bool success);

    void onEnabled() override;

private:
    bool VideoReady() const;
    void OnVideoEnded(bool rewarded);
};

}  // namespace torvin::bridge
