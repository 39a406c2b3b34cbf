// The shooting enemies' bullet: flies straight at a point; deals 1 damage to the hero on
// each contact with the hero's collider, and flies on.
#pragma once

#include "core/bullets/bullet.h"

namespace stravo::core {

class EnemyBullet : public Bullet {
public:
    void onContactBegin(engine::Collider& other) override;
};

}  // namespace stravo::core
