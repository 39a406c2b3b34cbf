#include "core/hero/gun_magazine.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<GunMagazine>("GunMagazine")
                            .field("m_size", &GunMagazine::m_size)
                            .field("m_countOfBullets", &GunMagazine::m_countOfBullets)
                            .operation("RemoveBullet", &GunMagazine::RemoveBullet)
                            .operation("AddBullet", &GunMagazine::AddBullet)
                            .operation("Reload", &GunMagazine::Reload);

}  // namespace

// Counts are compared with the capacity as 64-bit signed numbers, so a capacity above the
// largest 32-bit count never wraps; the count itself never goes past that largest count.
void GunMagazine::RemoveBullet() {
    if (static_cast<std::int64_t>(m_countOfBullets) - 1 < 0) {
        engine::log::error("Bullets count is zero!");
        return;
    }
    --m_countOfBullets;
}

void GunMagazine::AddBullet() {
    const std::int64_t capacity = std::min<std::int64_t>(m_size, INT32_MAX);
    if (static_cast<std::int64_t>(m_countOfBullets) + 1 > capacity) {
        engine::log::error("Magazine is full!");
        return;
    }
    ++m_countOfBullets;
}

void GunMagazine::Reload() {
    // A capacity beyond the count's range fills it to the largest count it can hold.
    m_countOfBullets = static_cast<std::int32_t>(std::min<std::int64_t>(m_size, INT32_MAX));
}

}  // namespace stravo::core
