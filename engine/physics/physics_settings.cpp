/*
 * Lets a scene configure the physics world through a component that acts once, in onCreated().
 * Entries that fail are logged with the object's path and skipped, so one bad name does not stop
 * the remaining layers, pairs or gravity from being applied.
 */
#include "engine/physics/physics_settings.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

const auto pair = registerRecord<LayerPair>("LayerPair")
                      .field("first", &LayerPair::m_first)
                      .field("second", &LayerPair::m_second);

const auto registered = registerComponent<PhysicsSettings>("PhysicsSettings")
                            .field("layers", &PhysicsSettings::m_layers)
                            .field("ignoredLayerPairs", &PhysicsSettings::m_ignoredLayerPairs)
                            .field("gravity", &PhysicsSettings::m_gravity);

}  // namespace

void PhysicsSettings::onCreated() {
    PhysicsWorld& world = runtime().system<PhysicsWorld>();
    // Layers go in before the pairs, because setCollides() by name fails for a name not yet in the
    // table. A name already there, such as "Default", is no error: add() returns its index.
    for (const std::string& name : m_layers) {
        if (const Result<int> added = world.layers().add(name); !added) {
            log::error("the physics settings on \"{}\": {}", object().path(), added.reason());
        }
    }
    for (const LayerPair& ignored : m_ignoredLayerPairs) {
        // Pairs are only ever switched off here. Naming one layer twice stops its colliders from
        // colliding with each other.
        const Status set = world.layers().setCollides(ignored.m_first, ignored.m_second, false);
        if (!set) {
            log::error("the physics settings on \"{}\" name a layer pair that cannot be set: {}",
                       object().path(), set.reason());
        }
    }
    world.setGravity(m_gravity);
}

}  // namespace engine
