/*
 * Converts between scene names and level numbers, level n being the entry at index n - 1.
 */
#include "core/level/level_order.h"

#include "engine/content/registration.h"

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered =
    engine::registerRecord<LevelOrder>("LevelOrder").field("m_scenes", &LevelOrder::m_scenes);

}  // namespace

std::optional<std::int32_t> LevelOrder::numberOf(std::string_view scene) const {
    // A scene listed twice gets the number of its first entry.
    const auto found = std::find(m_scenes.begin(), m_scenes.end(), scene);
    if (found == m_scenes.end()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(found - m_scenes.begin()) + 1;
}

std::int32_t LevelOrder::numberAfter(std::int32_t number) const {
    // With three scenes, 1 gives 2, while 3, 0 and 7 give 1.
    return number >= 1 && number < count() ? number + 1 : 1;
}

const std::string& LevelOrder::sceneOf(std::int32_t number) const {
    // at() throws std::out_of_range for a number outside 1 to count().
    return m_scenes.at(static_cast<std::size_t>(number - 1));
}

}  // namespace stravo::core
