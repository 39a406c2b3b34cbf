// A template placed in a scene or in another template: when its object is created, a copy of
// the template is made under it, so a level can hold the same crate or enemy many times from
// one file. The copy keeps the template root's own local pose relative to this object.
#pragma once

#include "engine/content/template.h"
#include "engine/scene/component.h"

#include <memory>

namespace engine {

class PlacedTemplate : public Component {
public:
    std::shared_ptr<const Template> m_template;

    // The copy made when the object was created (none before, or when the template is unset).
    SceneObject* copy() const { return copy_.get(); }

    void onCreated() override;

private:
    Handle<SceneObject> copy_;
};

}  // namespace engine
