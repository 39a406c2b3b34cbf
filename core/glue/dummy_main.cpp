/*
 * Turns the start event into a scene change, either at once or from the callback that receives the
 * player's answer.
 */
#include "core/glue/dummy_main.h"

#include "core/glue/game_entry.h"
#include "engine/content/registration.h"
#include "engine/scene/handle.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"

namespace torvin {
namespace {

using manager::GameEvent;
using manager::TorvinManager;

const auto registered = engine::registerComponent<DummyMain>("DummyMain");

}  // namespace

void DummyMain::onEnabled() {
    GameEvent::GameStarted.subscribe<&DummyMain::OnGameStarted>(this);
}

void DummyMain::onDisabled() {
    GameEvent::GameStarted.unsubscribe<&DummyMain::OnGameStarted>(this);
}

void DummyMain::OnGameStarted() {
    TorvinManager* hub = TorvinManager::instance();
    // Asks about the current level itself, where DummyGame asks about the next. Without a hub,
    // EnterGameScene returns false and the main scene stays.
    if (!hub || !hub->IsLevelLocked(hub->level)) {
        EnterGameScene(runtime());
        return;
    }
    // A handle, because the answer may arrive after this component is gone.
    engine::Handle<DummyMain> self(this);
    hub->ConfirmUnlockLevel([self](bool confirmed) {
        if (confirmed && self) {
            EnterGameScene(self->runtime());
        }
    });
}

}  // namespace torvin
