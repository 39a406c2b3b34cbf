// LevelOrder: the level scenes of the build in the order they are played.
//
//   {"record": "LevelOrder", "fields": {"m_scenes": ["Rescue", "Boss", "Gunfight"]}}
//
// The manifest lists every scene of the build, levels or not (a test scene, say); this list
// says which of them are levels and numbers them from 1, in its order. The stored level
// number is such a number. After the last level comes the first again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stravo::core {

struct LevelOrder {
    std::vector<std::string> m_scenes;

    std::int32_t count() const { return static_cast<std::int32_t>(m_scenes.size()); }
    // The number (from 1) of the level played in `scene`; none when it is not a level.
    std::optional<std::int32_t> numberOf(std::string_view scene) const;
    // The number of the level after level `number`: the next one, the first after the last
    // (and after any number that is not a level's, such as 0 for none played yet). The list
    // must not be empty.
    std::int32_t numberAfter(std::int32_t number) const;
    // The scene of level `number` (1 to count()).
    const std::string& sceneOf(std::int32_t number) const;
};

}  // namespace stravo::core
