// LevelButtonController: one button of the level list. Setup stores the level's index (from
// 0), its saved result, whether it can be chosen and whether it carries the video mark; the
// button shows them when it first becomes active: an open level shows its number (from 1),
// the highlight when it is the hub's current level, and takes clicks; a closed one shows the
// lock instead of its number and takes none; the video mark follows `showVideo` either way.
// A click plays the forward click and sends SelectLevel(index) up to the main screen.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

#include <cstdint>

namespace engine {
class TextLabel;
}

namespace torvin::ui {

class LevelButtonController : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::SceneObject> currentLevelBg;
    engine::Handle<engine::SceneObject> lockObject;
    engine::Handle<engine::SceneObject> videoObject;
    engine::Handle<engine::TextLabel> levelNameText;
    // ---- working ----
    std::int32_t index = 0;
    std::int32_t value = -1;
    bool active = false;
    bool showVideo = false;

    virtual void Setup(std::int32_t levelIndex, std::int32_t levelValue, bool isActive,
                       bool hasVideo);
    void OnButtonClick();

    void onFirstActive() override;
    void onDestroyed() override;
};

}  // namespace torvin::ui
