// What the category chooser and the level list share in rebuilding their buttons.
#pragma once

#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <glm/gtc/quaternion.hpp>

namespace torvin::ui {

// Asks the destruction of every object under `root` that carries a T (a list's old buttons;
// they go at the end of the frame and are skipped by the next rebuild's count).
template <class T>
void destroyButtonsUnder(const engine::Handle<engine::SceneObject>& root) {
    if (engine::SceneObject* parent = root.get()) {
        for (T* button : parent->template componentsInChildren<T>(true)) {
            button->object().destroy();
        }
    }
}

// A new button sits at its parent's origin, unrotated (the list's layout places it).
inline void placeAtOrigin(engine::SceneObject& button) {
    button.transform().setLocalPosition(glm::vec3(0.0f));
    button.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace torvin::ui
