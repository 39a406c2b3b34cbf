/*
 * Asks the localisation manager for its language and sets the two objects to opposite states. It
 * needs only the language rule, not a loaded table, so unlike LocalizedText it does not wait for
 * the manager's load.
 */
#include "framework/localization/localized_object.h"

#include "engine/content/registration.h"
#include "framework/localization/localization_manager.h"

namespace torvin::localization {
namespace {

const auto registered = engine::registerComponent<LocalizedObject>("LocalizedObject")
                            .field("enObject", &LocalizedObject::enObject)
                            .field("cnObject", &LocalizedObject::cnObject);

}  // namespace

void LocalizedObject::onFirstActive() {
    const LocalizationManager* manager = LocalizationManager::Find(runtime());
    if (!manager) {
        return;
    }
    const bool chinese = manager->isChinese();
    // The handles are tested separately, so with only one object set that one is still switched.
    if (engine::SceneObject* shown = cnObject.get()) {
        shown->setActive(chinese);
    }
    if (engine::SceneObject* shown = enObject.get()) {
        shown->setActive(!chinese);
    }
}

}  // namespace torvin::localization
