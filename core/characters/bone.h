// A limb of a character: its rigid body, kinematic while the character lives, physical once
// it is dead; and the ragdoll (hence the character) a hero's bullet finds through it.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class RigidBody;
}

namespace stravo::core {

class Ragdoll;

class Bone : public engine::Component {
public:
    engine::Handle<engine::RigidBody> m_rigidbody;
    engine::Handle<Ragdoll> m_ragdoll;

    Ragdoll* AttachedRagdoll() const { return m_ragdoll.get(); }
    void AttachToRagdoll(Ragdoll& ragdoll);
    // Physics takes the limb over.
    void BeBroken();
    // The animation moves the limb.
    void BeWhole();

    void onCreated() override;
};

}  // namespace stravo::core
