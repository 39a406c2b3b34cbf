// Small helpers over interface trees.
#pragma once

#include "engine/scene/scene_object.h"

namespace torvin::utils {

struct UITools {
    UITools() = delete;

    // Asks the destruction of the object of every component of type T on `root` and on its
    // descendants, `root` itself included when it carries one. Only objects active in the
    // hierarchy are searched (a component counts whether enabled or not). The objects go at
    // the end of the frame; they read as none at once.
    template <class T>
    static void RemoveChildrenByType(engine::SceneObject& root) {
        for (T* component : root.componentsInChildren<T>()) {
            component->object().destroy();
        }
    }
};

}  // namespace torvin::utils
