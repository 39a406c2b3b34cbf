// The number of the current level, kept in the preferences under "LevelNumber".
//
// The number is a level's place in the level order (see level_order.h), from 1; 0 means none
// stored yet. It is shared by the whole run (the level overlay's next-level action writes
// it); the runtime owns both the preferences it is stored in and its cache (LevelPlayState),
// so the operations take the runtime and every runtime starts from what is stored.
#pragma once

#include "engine/scene/component.h"

#include <cstdint>
#include <string_view>

namespace engine {
class Runtime;
}

class LevelNumberManager : public engine::Component {
public:
    static constexpr std::string_view LevelNumber = "LevelNumber";

    // A development switch: while set, the stored number is reset to 1 every frame.
    bool deleteData = false;

    // The cached number, read from the preferences on first use in a runtime.
    static std::int32_t levelNumber(engine::Runtime& runtime);
    // Stores `number`, reads it back into the cache and writes the preferences to disk.
    static void UpdateLevelNumber(engine::Runtime& runtime, std::int32_t number);
    void DeleteData();

    void onCreated() override;
    void onFrame() override;
};
