/*
 * Rebuilds the level list in two stages: SetList gathers the saved results and the unlock progress
 * of the hub's category, and the static Entries turns those numbers into button states without
 * touching the scene. Buttons are copied from the template only after each level's result has been
 * read.
 */
#include "framework/ui/list_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/transform.h"
#include "framework/manager/constants.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/ui/list_buttons.h"

#include <fmt/format.h>

namespace torvin::ui {
namespace {

using manager::Constants;
using manager::TorvinManager;

const auto registered = engine::registerComponent<ListController>("ListController")
                            .field("listRoot", &ListController::listRoot)
                            .field("levelButtonTemplate", &ListController::levelButtonTemplate)
                            .operation("SetList", &ListController::SetList);

}  // namespace

std::vector<ListController::LevelEntry> ListController::Entries(const std::vector<float>& values,
                                                                std::int32_t unlockStep,
                                                                std::int32_t unlockProgress) {
    std::vector<LevelEntry> entries;
    bool closedSeen = false;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const auto i = static_cast<std::int32_t>(k);
        const float v = values[k];
        LevelEntry entry;
        entry.index = i;
        entry.value = static_cast<std::int32_t>(v);
        // The step is tested before the remainder, which would otherwise divide by zero. With a
        // step of 5 and a progress of 1, level 5 has no mark (1 < 1 fails) while level 10 has one
        // (1 < 2).
        entry.showVideo =
            i != 0 && unlockStep >= 1 && i % unlockStep == 0 && unlockProgress < i / unlockStep;
        // A negative result means not won. For results 1, -1, -1, 2 the levels 0 and 1 are open, 2
        // is closed and 3 is open again, since a won level never depends on those before it.
        entry.active = v >= 0.0f || !closedSeen;
        entries.push_back(entry);
        if (v < 0.0f) {
            closedSeen = true;
        }
    }
    return entries;
}

void ListController::SetList() {
    TorvinManager* hub = TorvinManager::instance();
    if (!hub) {
        return;
    }
    // Has to run before the copies are made, because it takes each level button under the root,
    // new ones included.
    destroyButtonsUnder<LevelButtonController>(listRoot);
    const auto* categories = hub->gameCategory();
    const std::int32_t c = hub->category;
    if (!categories || c < 0 || static_cast<std::size_t>(c) >= categories->size()) {
        return;
    }
    const manager::CategoryInfo& category = (*categories)[static_cast<std::size_t>(c)];
    save::GameSaveManager* saves = TorvinManager::gameSaveManager();
    // Stored as a float per category. Without a save manager it counts as 0, so no gate is taken
    // as unlocked.
    const std::int32_t progress =
        saves ? static_cast<std::int32_t>(
                    saves
                        ->GetUserPref(
                            fmt::format(
                                fmt::runtime(Constants::SAVE_FORMAT_CATEGORY_UNLOCK_PROGRESS), c),
                            0.0f)
                        .value)
              : 0;
    std::vector<float> values;
    for (std::size_t i = 0; i < category.levelObjects.size(); ++i) {
        const save::UserPref* entry = hub->GetLevelSave(static_cast<std::int32_t>(i));
        // No button has been made yet at this point, so a missing entry leaves the list empty and
        // not half filled.
        if (!entry) {
            return;  // no save: no level has an entry to show
        }
        values.push_back(entry->value);
    }
    engine::SceneObject* root = listRoot.get();
    for (const LevelEntry& entry : Entries(values, category.levelUnlockStep, progress)) {
        if (LevelButtonController* button = levelButtonTemplate.makeCopy(runtime(), root)) {
            placeAtOrigin(button->object());
            // The values must reach the copy before its first activation, which is when the button
            // reads them.
            button->Setup(entry.index, entry.value, entry.active, entry.showVideo);
        }
    }
}

}  // namespace torvin::ui
