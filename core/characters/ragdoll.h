// The limbs of a character: every rigid body under it gets a Bone when the ragdoll is
// created; alive, all are kinematic (moved by the animation); dead, physics takes them.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <vector>

namespace stravo::core {

class Bone;
class NPC;

class Ragdoll : public engine::Component {
public:
    std::vector<engine::Handle<Bone>> m_bones;
    engine::Handle<NPC> m_owner;

    NPC* Owner() const { return m_owner.get(); }
    void BeAlive();
    void BeDead();

    void onCreated() override;
};

}  // namespace stravo::core
