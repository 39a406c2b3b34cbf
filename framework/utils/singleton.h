// The one-instance base of the framework's services (the hub, the shop manager, the audio
// manager and player, the toast and message screens, the file reader, the preferences
// wrapper): `Singleton<T>` for a component type T derived from it.
//
// Rules:
// - The first T to be created (its onCreated) becomes the instance and stays it until it is
//   destroyed. A T created while the instance lives asks the destruction of its whole object
//   at once: it never becomes the instance, its onEnabled never runs, and the object goes
//   at the end of the frame. The instance keeps its state. When the copy's object carries
//   the instance (on itself or below), only the copy goes, so the instance is never lost
//   to a duplicate.
// - `instance()` reads none from the moment the instance's destruction is asked (the pointer
//   is a weak handle), so after a runtime is torn down every T reads none and the next
//   runtime starts clean; the next T created becomes the instance.
// - The base does not keep its object across scene loads: a type that must survive them
//   marks its own object (runtime().keepAcrossLoads(object())).
// A derived type that has its own onCreated or onDestroyed calls the base's first.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace torvin::utils {

template <class T>
class Singleton : public engine::Component {
public:
    // The live instance of T, or nullptr.
    static T* instance() { return s_instance.get(); }
    // True when the instance refers to a live component.
    static bool IsInstanceExists() { return instance() != nullptr; }

    void onCreated() override {
        if (const T* existing = instance()) {
            // The copy's whole object goes, unless that would take the instance with it.
            const engine::SceneObject& home = existing->object();
            if (&home == &object() || home.isDescendantOf(object())) {
                destroy();
            } else {
                object().destroy();
            }
            return;
        }
        s_instance = static_cast<T*>(this);
    }

    void onDestroyed() override {
        // The instance reads none once its destruction was asked, so a dead handle means
        // this is the instance going (or an earlier one already gone).
        if (!IsInstanceExists()) {
            s_instance.reset();
        }
    }

protected:
    Singleton() = default;

private:
    static inline engine::Handle<T> s_instance;
};

}  // namespace torvin::utils
