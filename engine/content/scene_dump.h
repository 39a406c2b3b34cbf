// The inspector's view of a runtime: every loaded object with its transform and every
// registered field of every component, as JSON in the content format's own keys.
//
//   {"scenes": [{"name": "Example", "buildNumber": 0, "objects": [...]},
//               {"name": "survivors", "buildNumber": -1, "objects": [...]}]}
//
// References are written as the path of the object they point at in its scene, assets as
// the path they were loaded by. Objects whose destruction was asked are left out.
#pragma once

#include "engine/content/field_codec.h"

namespace engine {

class Runtime;
class SceneObject;

Json dumpObject(const SceneObject& object);
Json dumpScenes(Runtime& runtime);

}  // namespace engine
