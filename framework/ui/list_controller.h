// ListController: the level list of the current category. SetList (bound to the list
// panel's opening) replaces the buttons under `listRoot` with one per level of the hub's
// current category:
//   - every level won and the first level never won are open; the levels after that closed;
//   - a level carries the video mark when it opens a block of `levelUnlockStep` levels (its
//     index a non-zero multiple of the step) that the player has not unlocked yet (the
//     category's unlock count in the save is below index / step);
//   - a level without a save entry (no save manager) gets no button.
// Without a hub, or with a current category outside the catalogue, the list is left empty.
#pragma once

#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/ui/level_button_controller.h"

#include <cstdint>
#include <vector>

namespace torvin::ui {

class ListController : public engine::Component {
public:
    // One level's button, as SetList decides it.
    struct LevelEntry {
        std::int32_t index = 0;
        std::int32_t value = -1;
        bool active = false;
        bool showVideo = false;
        friend bool operator==(const LevelEntry&, const LevelEntry&) = default;
    };

    // ---- configured ----
    engine::Handle<engine::SceneObject> listRoot;
    engine::TemplateOf<LevelButtonController> levelButtonTemplate;

    // The buttons for levels whose saved results are `values` (in level order), in a
    // category of gates every `unlockStep` levels of which `unlockProgress` are open.
    static std::vector<LevelEntry> Entries(const std::vector<float>& values,
                                           std::int32_t unlockStep, std::int32_t unlockProgress);

    void SetList();
};

}  // namespace torvin::ui
