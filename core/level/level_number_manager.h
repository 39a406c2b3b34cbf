// The number of the current level's scene, kept in the preferences under "LevelNumber".
//
// The number is shared by the whole program (the level overlay's next-level and replay
// actions and the start-up loader read it); the preferences it is stored in belong to the
// runtime, so the operations that store it take the runtime.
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
    static inline std::int32_t levelNumber = 0;

    // A development switch: while set, the stored number is reset to 1 every frame.
    bool deleteData = false;

    // Stores the number, reads it back and writes the preferences to disk.
    static void UpdateLevelNumber(engine::Runtime& runtime);
    // Moves the number on to the next level. It comes from the preferences file, so it may
    // hold any value: at the largest it stays there rather than wrapping around.
    static void AdvanceLevelNumber();
    void DeleteData();

    void onCreated() override;
    void onFrame() override;
};
