/*
 * Registers the component with its one field and, once its object is created, copies the template
 * under it; an unset template makes nothing.
 */
#include "engine/content/placed_template.h"

#include "engine/content/registration.h"

namespace engine {
namespace {

const auto registered = registerComponent<PlacedTemplate>("PlacedTemplate")
                            .field("template", &PlacedTemplate::m_template);

}  // namespace

void PlacedTemplate::onCreated() {
    if (m_template) {
        copy_ = Handle<SceneObject>(m_template->makeCopy(runtime(), &object()));
    }
}

}  // namespace engine
