// The parsed objects of a scene or template file, as the content layer reads and builds them:
// each object's keys, and each component's fields still as JSON (read into the component
// when the file is built).
#pragma once

#include "engine/content/field_codec.h"
#include "engine/content/template.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace engine {

struct TypeInfo;

struct Template::ComponentEntry {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    Json fields = Json::object();
};

struct Template::ObjectEntry {
    std::string name;
    std::string id;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentEntry> components;
    std::vector<ObjectEntry> children;
    std::size_t index = 0;  // position in the file, depth first
};

}  // namespace engine
