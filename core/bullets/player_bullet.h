// The hero's bullet: flies the drawn route; deals 1 damage each time it enters a body.
//
// Hit rule: a contact begin with a limb (a collider whose object carries a Bone) damages the
// bone's character by 1 only when the bullet touches no other limb at that moment; every
// limb contact counts up, every end counts down. So touching several limbs of one body in a
// row costs it 1, and a second body entered while still inside the first takes nothing.
// A hit that cost a living character health also shows (see HitFeedback).
#pragma once

#include "core/bullets/trajectory_bullet.h"

#include <cstdint>

namespace stravo::core {

class Bone;
class NPC;

class PlayerBullet : public TrajectoryBullet {
public:
    std::uint32_t m_hittedBonesOfCurrentEnemyCount = 0;

    void onContactBegin(engine::Collider& other) override;
    void onContactEnd(engine::Collider& other) override;

private:
    // The hit's look (flash, debris, the fatal push) on a character that was alive.
    void showHit(NPC& owner, Bone& bone, bool wasAlive);
};

}  // namespace stravo::core
