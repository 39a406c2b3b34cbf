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
    for (const std::string& name : m_layers) {
        world.layers().add(name);
    }
    for (const LayerPair& ignored : m_ignoredLayerPairs) {
        if (!world.layers().setCollides(ignored.m_first, ignored.m_second, false)) {
            log::error("the physics settings on \"{}\" name a layer pair that is not in the table",
                       object().path());
        }
    }
    world.setGravity(m_gravity);
}

}  // namespace engine
