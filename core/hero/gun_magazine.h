// The bullet count of one gun.
#pragma once

#include "engine/scene/component.h"

#include <cstdint>

namespace stravo::core {

class GunMagazine : public engine::Component {
public:
    std::uint32_t m_size = 5;
    std::int32_t m_countOfBullets = 0;

    std::int32_t CountOfBullets() const { return m_countOfBullets; }
    bool IsEmpty() const { return m_countOfBullets == 0; }
    // One bullet less; "Bullets count is zero!" when there is none.
    void RemoveBullet();
    // One bullet more; "Magazine is full!" when it is full.
    void AddBullet();
    void Reload();
};

}  // namespace stravo::core
