// LocalizedObject: shows one of two objects by language, for pictures that carry text:
// `cnObject` exactly when the language resolves to Chinese, `enObject` exactly when it does
// not. It decides once, when it first becomes active; with no localisation manager both
// objects stay as laid out.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace torvin::localization {

class LocalizedObject : public engine::Component {
public:
    engine::Handle<engine::SceneObject> enObject;  // every language but Chinese
    engine::Handle<engine::SceneObject> cnObject;  // Chinese

    void onFirstActive() override;
};

}  // namespace torvin::localization
