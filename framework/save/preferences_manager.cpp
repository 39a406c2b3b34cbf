/*
 * Passes typed key-value reads and writes on to the engine's Preferences system, which is looked
 * up through the component's runtime on each call, so the manager holds no values of its own.
 * Getters hand the caller's default down and leave the choice between it and the stored value to
 * that system.
 */
#include "framework/save/preferences_manager.h"

#include "engine/content/registration.h"
#include "engine/platform/preferences.h"
#include "engine/scene/runtime.h"

namespace torvin::save {

// The constant is never read: its initialiser runs at static initialisation, and that is what
// registers the component.
static const auto registered = engine::registerComponent<PreferencesManager>("PreferencesManager");

namespace {
engine::Preferences& preferencesOf(const engine::Component& component) {
    return component.runtime().system<engine::Preferences>();
}
}  // namespace

// The flush follows the store so that it covers the new value; setting several keys in a row costs
// one flush for each.
void PreferencesManager::SetInt(std::string_view key, int value) {
    engine::Preferences& preferences = preferencesOf(*this);
    preferences.setInt(key, value);
    preferences.flush();
}

void PreferencesManager::SetFloat(std::string_view key, float value) {
    engine::Preferences& preferences = preferencesOf(*this);
    preferences.setFloat(key, value);
    preferences.flush();
}

void PreferencesManager::SetString(std::string_view key, std::string_view value) {
    engine::Preferences& preferences = preferencesOf(*this);
    preferences.setString(key, value);
    preferences.flush();
}

int PreferencesManager::GetInt(std::string_view key, int defaultValue) const {
    return preferencesOf(*this).getInt(key, defaultValue);
}

float PreferencesManager::GetFloat(std::string_view key, float defaultValue) const {
    return preferencesOf(*this).getFloat(key, defaultValue);
}

std::string PreferencesManager::GetString(std::string_view key,
                                          std::string_view defaultValue) const {
    return preferencesOf(*this).getString(key, defaultValue);
}

}  // namespace torvin::save
