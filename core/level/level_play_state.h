// The level play's program-wide state, owned by the runtime.
//
// What every level of a run shares: the level overlay's end-panel flags (one set for all
// overlays, reset whenever an overlay is created) and the cache of the stored level number.
// It is made on first use through `runtime.system<LevelPlayState>()` and goes with the
// runtime's teardown, so each runtime, and each test that makes one, starts from fresh state.
#pragma once

#include "engine/scene/runtime.h"

#include <cstdint>
#include <optional>

namespace stravo::core {

class LevelPlayState : public engine::System {
public:
    explicit LevelPlayState(engine::Runtime&) {}

    // The end panel: the level is won / lost, and a hero bullet faded after that.
    struct OverlayFlags {
        bool isShowCompleteLevelUI = false;
        bool isShowLossLevelUI = false;
        bool isPlayerBulletFade = false;
    };
    OverlayFlags overlay;

    // The stored level number as last read or written; none before the first read.
    std::optional<std::int32_t> levelNumber;
};

}  // namespace stravo::core
