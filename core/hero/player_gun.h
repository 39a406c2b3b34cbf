// The hero's gun: fires a bullet along the drawn path.
#pragma once

#include "core/hero/gun.h"
#include "core/path/path.h"

namespace stravo::core {

class PlayerBullet;

class PlayerGun : public Gun {
public:
    // The new bullet starts with no rotation and owns `path` from now on.
    PlayerBullet* Shoot(PathPointer path, const std::shared_ptr<const engine::Template>& bullet);
};

}  // namespace stravo::core
