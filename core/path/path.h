// The path a bullet flies: 3D world points in the order they were drawn.
//
// A linked list, because the path grows at its back while it is drawn and is consumed from
// its front while the bullet flies; a fired bullet owns its path.
#pragma once

#include <glm/glm.hpp>

#include <list>
#include <memory>

namespace stravo::core {

using Path = std::list<glm::vec3>;
using PathPointer = std::unique_ptr<Path>;

}  // namespace stravo::core
